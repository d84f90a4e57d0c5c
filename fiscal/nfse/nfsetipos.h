#pragma once
// Closed value sets of the NFS-e side: the RPS/NFS-e fields, the provider of a
// municipality with its XML layout family and schema version, the web-service
// operations and the DANFSe options. Every value is one byte and is stored and
// configured by its ordinal, so the order of each list below is part of the
// type: append nothing in the middle.
//
// Each list is written once, as an X-macro, and gives both the enumeration and
// (for the types whose names exist as text at run time) the table of names in
// the same order, so the two can never drift apart.
#include "fiscal/dfe/dfeconversao.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <iterator>

// clang-format off
#define NFSE_MEMBRO(n) n,
#define NFSE_NOME(n) u"" #n,

// Operation nature: the member is "no" followed by the code it stands for.
#define NFSE_NATUREZAS(X)                                                                                    \
    X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(17) X(18) X(50) \
    X(51) X(52) X(53) X(54) X(55) X(56) X(57) X(58) X(59) X(60) X(61) X(62) X(63) X(64) X(65) X(66) X(67)  \
    X(68) X(69) X(70) X(71) X(72) X(78) X(79) X(101) X(102) X(103) X(104) X(105) X(106) X(107) X(108)       \
    X(109) X(110) X(111) X(112) X(113) X(114) X(115) X(116) X(117) X(118) X(121) X(201) X(301) X(501)        \
    X(511) X(512) X(515) X(521) X(522) X(539) X(541) X(549) X(551) X(601) X(611) X(612) X(613) X(615)        \
    X(621) X(622) X(701) X(711) X(712) X(901) X(902) X(911) X(912) X(921) X(931) X(951) X(952) X(971)        \
    X(981) X(991)
#define NFSE_NATUREZA_MEMBRO(c) no##c,
#define NFSE_NATUREZA_NOME(c) u"no" #c,
#define NFSE_NATUREZA_CODIGO(c) u"" #c,

#define NFSE_PROVEDORES(X)                                                                                   \
    X(proNenhum) X(proTiplan) X(proISSNet) X(proWebISS) X(proWebISSv2) X(proGINFES) X(proIssDSF)             \
    X(proProdemge) X(proAbaco) X(proBetha) X(proEquiplano) X(proISSIntel) X(proProdam) X(proGovBR)           \
    X(proRecife) X(proSimplISS) X(proThema) X(proRJ) X(proPublica) X(profintelISS) X(proDigifred)            \
    X(proBetim) X(proSaatri) X(proFISSLex) X(proGoiania) X(proIssCuritiba) X(proBHISS) X(proNatal)           \
    X(proISSDigital) X(proISSe) X(pro4R) X(proGovDigital) X(proFiorilli) X(proCoplan) X(proProdata)          \
    X(proAgili) X(proVirtual) X(proPVH) X(proFreire) X(proLink3) X(proSpeedGov) X(proVitoria) X(proMitra)    \
    X(ProTecnos) X(proPronim) X(proActcon) X(proEL) X(proEgoverneISS) X(proSisPMJP) X(proSystemPro)          \
    X(proInfisc) X(proSalvador) X(proDBSeller) X(proLexsom) X(proABRASFv1) X(proABRASFv2) X(proNFSeBrasil)   \
    X(proTinus) X(proSJP) X(proCONAM) X(proEReceita) X(proGoverna) X(proNEAInformatica)                      \
    X(proNotaInteligente) X(proSP) X(proPronimv2) X(proABase) X(proVersaTecnologia) X(proCIGA) X(proSiam)    \
    X(proAgiliv2) X(proBethav2) X(proActconv2) X(proInfiscv11) X(proFriburgo) X(proCTA) X(proNotaBlu)        \
    X(proSMARAPD) X(proSmarAPDABRASF) X(proActconv201) X(proActconv202) X(proActconv204) X(proSigep)         \
    X(proSafeWeb) X(proSH3) X(proSIAPNet) X(proIPM) X(proBelford) X(proISSJoinville) X(proAsten) X(proELv2)  \
    X(proTiplanv2) X(proGiss) X(proDeISS) X(proTcheInfov2) X(proDataSmart) X(proMetropolisWeb)               \
    X(proDesenvolve) X(proCenti) X(proRLZ) X(proSigCorp) X(proGiap) X(proAssessorPublico) X(proSigIss)       \
    X(proElotech) X(proSilTecnologia) X(proiiBrasilv2) X(proWebFisco) X(proDSFSJC) X(proSimplISSv2)          \
    X(proLencois) X(progeNFe) X(proMegaSoft) X(proModernizacaoPublica) X(proSiat) X(proSmarAPDv1)            \
    X(proFuturize) X(proGeisWeb) X(proAEG) X(proSiapSistemas) X(proDSFv2) X(proAdm) X(proSmarAPDv23)         \
    X(proAbacov2)

#define NFSE_SCHEMAS(X) X(schErro) X(schNFSe) X(schConsNFSe) X(schCancNFSe) X(schSubNFSe) X(schAbrirSessao) X(schFecharSessao)
#define NFSE_VERSOES(X) X(ve100) X(ve110) X(ve200)
#define NFSE_TAGASSINATURA(X) X(taSempre) X(taNunca) X(taSomenteSeAssinada) X(taSomenteParaNaoAssinada)
#define NFSE_STATUSRPS(X) X(srNormal) X(srCancelado)
#define NFSE_EXIGIBILIDADES(X)                                                                               \
    X(exiExigivel) X(exiNaoIncidencia) X(exiIsencao) X(exiExportacao) X(exiImunidade)                        \
    X(exiSuspensaDecisaoJudicial) X(exiSuspensaProcessoAdministrativo) X(exiISSFixo)
#define NFSE_REGIMES(X)                                                                                      \
    X(retNenhum) X(retMicroempresaMunicipal) X(retEstimativa) X(retSociedadeProfissionais) X(retCooperativa) \
    X(retMicroempresarioIndividual) X(retMicroempresarioEmpresaPP) X(retLucroReal) X(retLucroPresumido)      \
    X(retSimplesNacional) X(retImune) X(retEmpresaIndividualRELI) X(retEmpresaPP) X(retMicroEmpresario)      \
    X(retOutros)
#define NFSE_SIMNAO(X) X(snSim) X(snNao)
#define NFSE_TEMISSAO(X) X(teNormalNFSe) X(teContigenciaNFSe)
#define NFSE_EMPREITADA(X) X(EgConstrucaoCivil) X(EgOutros)
#define NFSE_TIPODANFSE(X) X(tpPadrao) X(tpIssDSF) X(tpFiorilli) X(tpAdm)
#define NFSE_LAYOUTS(X)                                                                                      \
    X(loNone) X(loABRASFv1) X(loABRASFv2) X(loEGoverneISS) X(loEL) X(loEquiplano) X(loInfisc) X(loISSDSF)    \
    X(loGoverna) X(loSP) X(loCONAM) X(loAgili) X(loSMARAPD) X(loIPM) X(loGiap) X(loAssessorPublico)          \
    X(loSigIss) X(loElotech) X(loWebFisco) X(loLencois) X(loSiat) X(loGeisWeb)
#define NFSE_TRIBUTACOESRPS(X)                                                                               \
    X(ttTribnoMun) X(ttTribforaMun) X(ttTribnoMunIsento) X(ttTribforaMunIsento) X(ttTribnoMunImune)          \
    X(ttTribforaMunImune) X(ttTribnoMunSuspensa) X(ttTribforaMunSuspensa) X(ttExpServicos)
#define NFSE_LOGRADOURO(X) X(llpTomador) X(llpPrestador)
#define NFSE_CANHOTO(X) X(tcNenhum) X(tcCabecalho) X(tcRodape)
#define NFSE_REGREC(X)                                                                                       \
    X(regNenhum) X(regMovimento) X(regCancelado) X(regIsento) X(regImune) X(regNaoIncidencia)                \
    X(regEstimativa) X(regSocLiberal) X(regSimplesNacional) X(regMEI)
#define NFSE_FRMREC(X)                                                                                       \
    X(frmNenhum) X(frmNormal) X(frmRetidoNaFonte) X(frmSimplesNacional) X(frmFixoAnual)                      \
    X(frmSemRecolhimento) X(frmDevidoOutroMunicipio) X(frmFixoMensal)

// clang-format on

// Enumerations whose names exist as text at run time (see NomeEnumeradoNFSe).
// Scoped: their members share names with the NF-e side's TSchemaDFe (schErro)
// and TdfeVersaoDF (ve200), and both must be usable in one file.
enum class TSchemaNFSe : uint8_t { NFSE_SCHEMAS(NFSE_MEMBRO) };
enum class TVersaoNFSe : uint8_t { NFSE_VERSOES(NFSE_MEMBRO) };
// Scoped: its members share their names with the document framework's
// TdfeTagAssinatura.
enum class TnfseTagAssinatura : uint8_t { NFSE_TAGASSINATURA(NFSE_MEMBRO) };
enum TnfseStatusRPS : uint8_t { NFSE_STATUSRPS(NFSE_MEMBRO) };
enum TnfseNaturezaOperacao : uint8_t { NFSE_NATUREZAS(NFSE_NATUREZA_MEMBRO) };
enum TnfseExigibilidadeISS : uint8_t { NFSE_EXIGIBILIDADES(NFSE_MEMBRO) };
enum TnfseRegimeEspecialTributacao : uint8_t { NFSE_REGIMES(NFSE_MEMBRO) };
enum TnfseSimNao : uint8_t { NFSE_SIMNAO(NFSE_MEMBRO) };
enum TnfseProvedor : uint8_t { NFSE_PROVEDORES(NFSE_MEMBRO) };
enum TnfseTEmissao : uint8_t { NFSE_TEMISSAO(NFSE_MEMBRO) };
enum TnfseTEmpreitadaGlobal : uint8_t { NFSE_EMPREITADA(NFSE_MEMBRO) };
enum TTipoDANFSE : uint8_t { NFSE_TIPODANFSE(NFSE_MEMBRO) };
enum TLayOutXML : uint8_t { NFSE_LAYOUTS(NFSE_MEMBRO) };
enum TnfseTTributacaoRPS : uint8_t { NFSE_TRIBUTACOESRPS(NFSE_MEMBRO) };
enum TnfseLogradouroLocalPrestacaoServico : uint8_t { NFSE_LOGRADOURO(NFSE_MEMBRO) };
enum TnfseCanhoto : uint8_t { NFSE_CANHOTO(NFSE_MEMBRO) };
enum TnfseRegRec : uint8_t { NFSE_REGREC(NFSE_MEMBRO) };
enum TnfseFrmRec : uint8_t { NFSE_FRMREC(NFSE_MEMBRO) };

// Enumerations used only by value (the code each stands for is in
// nfsecodigos.h; trNenhum, code "0", comes last on purpose, and credit card
// comes before debit card although the payment codes list debit first).
enum TipoRPS : uint8_t { trRPS, trNFConjugada, trCupom, trNenhum };
enum SituacaoLoteRPS : uint8_t {
    slNaoRecebido,
    slNaoProcessado,
    slProcessadoComErro,
    slProcessadoComSucesso
};
enum MetodoNFSe : uint8_t {
    mnRecepcaoLote,
    mnConsultaLote,
    mnConsultaNfseRps,
    mnConsultaSitLoteRps,
    mnConsultaNfse,
    mnCancelaNfse,
    mnGerar,
    mnRecepcaoLoteSincrono,
    mnSubstituiNfse,
    mnAbrirSessao,
    mnFecharSessao,
    // The query of an NFS-e's public address: no service or display name.
    mnConsultaURL
};
enum SituacaoIssRetido : uint8_t { irRetencao, irNormal, irSubstituicao };
enum ResponsavelRetencaoNFSe : uint8_t { rrTomador, rrPrestador, rrIntermediario };
enum CondicaoPagamentoNFSe : uint8_t {
    cpAVista,
    cpNaApresentacao,
    cpAPrazo,
    cpCartaoCredito,
    cpCartaoDebito
};
enum OperacaoServico : uint8_t { opA, opB, opC, opD, opJ };
enum TributacaoServico : uint8_t { tbC, tbE, tbF, tbK, tbN, tbT, tbG, tbH, tbM };
enum TipoFreteNFSe : uint8_t { tfCodigo0, tfCodigo1 };
enum UnidadeItemNFSe : uint8_t { uiCodigo1, uiCodigo2 };

// The model's names of the value-only types above (nfsenfse.h declares its
// fields with these).
using TnfseTipoRPS = TipoRPS;
using TnfseSituacaoTributaria = SituacaoIssRetido;
using TnfseResponsavelRetencao = ResponsavelRetencaoNFSe;
using TnfseCondicaoPagamento = CondicaoPagamentoNFSe;
using TnfseOperacaoServico = OperacaoServico;
using TnfseTributacaoServico = TributacaoServico;
using TnfseTipoFrete = TipoFreteNFSe;
using TnfseUnidadeItem = UnidadeItemNFSe;

// A deduction of the service: how it is given and what it is. The service
// invoice stores the ordinals, so value deduction, which only some layouts
// know, comes after the three that every deduction has.
enum TnfseDeducaoPor : uint8_t { dpNenhum, dpPercentual, dpValor };
enum TnfseTipoDeducao : uint8_t { tdNenhum, tdMateriais, tdSubEmpreitada, tdDeducaoValor };

// ---------------------------------------------------------------------------
// Value names as text

// The names of one enumeration, in ordinal order.
template <typename E> struct TNomesEnumeradoNFSe;

#define NFSE_NOMES(Tipo, Lista, Nome)                                                                        \
    template <> struct TNomesEnumeradoNFSe<Tipo>                                                             \
    {                                                                                                        \
        static constexpr QStringView nomes[] = {Lista(Nome)};                                                \
    };

NFSE_NOMES(TSchemaNFSe, NFSE_SCHEMAS, NFSE_NOME)
NFSE_NOMES(TVersaoNFSe, NFSE_VERSOES, NFSE_NOME)
NFSE_NOMES(TnfseTagAssinatura, NFSE_TAGASSINATURA, NFSE_NOME)
NFSE_NOMES(TnfseStatusRPS, NFSE_STATUSRPS, NFSE_NOME)
NFSE_NOMES(TnfseNaturezaOperacao, NFSE_NATUREZAS, NFSE_NATUREZA_NOME)
NFSE_NOMES(TnfseExigibilidadeISS, NFSE_EXIGIBILIDADES, NFSE_NOME)
NFSE_NOMES(TnfseRegimeEspecialTributacao, NFSE_REGIMES, NFSE_NOME)
NFSE_NOMES(TnfseSimNao, NFSE_SIMNAO, NFSE_NOME)
NFSE_NOMES(TnfseProvedor, NFSE_PROVEDORES, NFSE_NOME)
NFSE_NOMES(TnfseTEmissao, NFSE_TEMISSAO, NFSE_NOME)
NFSE_NOMES(TnfseTEmpreitadaGlobal, NFSE_EMPREITADA, NFSE_NOME)
NFSE_NOMES(TTipoDANFSE, NFSE_TIPODANFSE, NFSE_NOME)
NFSE_NOMES(TLayOutXML, NFSE_LAYOUTS, NFSE_NOME)
NFSE_NOMES(TnfseTTributacaoRPS, NFSE_TRIBUTACOESRPS, NFSE_NOME)
NFSE_NOMES(TnfseLogradouroLocalPrestacaoServico, NFSE_LOGRADOURO, NFSE_NOME)
NFSE_NOMES(TnfseCanhoto, NFSE_CANHOTO, NFSE_NOME)
NFSE_NOMES(TnfseRegRec, NFSE_REGREC, NFSE_NOME)
NFSE_NOMES(TnfseFrmRec, NFSE_FRMREC, NFSE_NOME)
#undef NFSE_NOMES

// Number of values of an enumeration that has its names as text.
template <typename E> constexpr int QuantidadeEnumeradoNFSe()
{
    return static_cast<int>(std::size(TNomesEnumeradoNFSe<E>::nomes));
}

// Name of the value exactly as declared ("proGINFES"); empty for an ordinal
// outside the type.
template <typename E> QString NomeEnumeradoNFSe(E valor)
{
    return EnumeradoToStrIndice(static_cast<int>(valor), TNomesEnumeradoNFSe<E>::nomes);
}

// Value whose name is exactly the text, letter case included; ok false and the
// ordinal-0 value when no name is.
template <typename E> E StrToEnumeradoNFSe(bool &ok, QStringView nome)
{
    const auto &nomes = TNomesEnumeradoNFSe<E>::nomes;
    for (std::size_t i = 0; i < std::size(nomes); ++i)
        if (nome == nomes[i]) {
            ok = true;
            return static_cast<E>(i);
        }
    ok = false;
    return static_cast<E>(0);
}

// The test credentials of a provider's homologation service, as its parameter
// file gives them (section "Homologacao"): a user code and a formatted CNPJ
// for an issuer opting for the Simples Nacional and another pair for one that
// does not, and the password. Empty when the file gives none.
struct TCredenciaisHomologacaoNFSe
{
    QString UsuarioOptante;
    QString UsuarioNaoOptante;
    QString Senha;
    QString CNPJOptante;
    QString CNPJNaoOptante;
};
