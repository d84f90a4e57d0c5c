/*
 * Translates between the enumerated values of the NFS-e fields and the code texts of the layouts.
 * Each field has a table of codes and a table of values, matched by position, so row i of one
 * belongs to row i of the other. The conversion macros further down turn these pairs into the
 * public functions. Where reading and writing differ, a direction has its own table. Withheld ISS
 * is written out by hand because its codes also depend on the provider.
 */
#include "nfsecodigos.h"

namespace {

constexpr QStringView kCodStatusRPS[] = {u"1", u"2"};
constexpr TnfseStatusRPS kValStatusRPS[] = {srNormal, srCancelado};

// Codes and values expand from the same list, so a new member reaches both tables together and
// their rows cannot drift apart.
constexpr QStringView kCodNatureza[] = {NFSE_NATUREZAS(NFSE_NATUREZA_CODIGO)};
constexpr TnfseNaturezaOperacao kValNatureza[] = {NFSE_NATUREZAS(NFSE_NATUREZA_MEMBRO)};

// The codes are typed by hand while the values come from the list macro, so the order of
// NFSE_EXIGIBILIDADES decides which code each member gets. A member added or moved there needs the
// same change here.
constexpr QStringView kCodExigibilidade[] = {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"};
constexpr TnfseExigibilidadeISS kValExigibilidade[] = {NFSE_EXIGIBILIDADES(NFSE_MEMBRO)};

constexpr QStringView kCodRegime[] = {u"0", u"1", u"2",  u"3",  u"4",  u"5",  u"6", u"7",
                                      u"8", u"9", u"10", u"11", u"12", u"13", u"14"};
constexpr TnfseRegimeEspecialTributacao kValRegime[] = {NFSE_REGIMES(NFSE_MEMBRO)};

constexpr QStringView kCodSimNao[] = {u"1", u"2"};
constexpr TnfseSimNao kValSimNao[] = {snSim, snNao};

// snNao comes first because a failed read returns the first row: "X" gives snNao here, whereas an
// unknown text read through kCodSimNao gives snSim.
constexpr QStringView kCodSN[] = {u"N", u"S"};
constexpr TnfseSimNao kValSN[] = {snNao, snSim};

// "0" stands last so that an unknown text falls back to trRPS, with ok false, and not to trNenhum.
constexpr QStringView kCodTipoRPS[] = {u"1", u"2", u"3", u"0"};
constexpr TipoRPS kValTipoRPS[] = {trRPS, trNFConjugada, trCupom, trNenhum};

constexpr QStringView kCodSituacaoLote[] = {u"1", u"2", u"3", u"4"};
constexpr SituacaoLoteRPS kValSituacaoLote[] = {slNaoRecebido, slNaoProcessado, slProcessadoComErro,
                                                slProcessadoComSucesso};

constexpr QStringView kCodCondicao[] = {u"A_VISTA", u"NA_APRESENTACAO", u"A_PRAZO", u"CARTAO_DEBITO",
                                        u"CARTAO_CREDITO"};
// Shares kValCondicao with kCodCondicao, so the three tables must keep one order: cpCartaoDebito,
// in the fourth row, is "CARTAO_DEBITO" in one and "4" in the other.
constexpr QStringView kCodParcela[] = {u"1", u"2", u"3", u"4", u"5"};
constexpr CondicaoPagamentoNFSe kValCondicao[] = {cpAVista, cpNaApresentacao, cpAPrazo, cpCartaoDebito,
                                                  cpCartaoCredito};

// The intermediary has no code of its own: it is written as the empty text.
constexpr QStringView kCodResponsavel[] = {u"1", u"2", u""};
constexpr ResponsavelRetencaoNFSe kValResponsavel[] = {rrTomador, rrPrestador, rrIntermediario};
// Reading also takes the empty text as the provider.
constexpr QStringView kCodResponsavelLeitura[] = {u"1", u"2", u""};
// An empty text is a real match and leaves ok true; an unknown one such as "9" gives rrTomador,
// the first row, with ok false.
constexpr ResponsavelRetencaoNFSe kValResponsavelLeitura[] = {rrTomador, rrPrestador, rrPrestador};

constexpr QStringView kCodTEmissao[] = {u"N", u"C"};
constexpr TnfseTEmissao kValTEmissao[] = {teNormalNFSe, teContigenciaNFSe};

constexpr QStringView kCodEmpreitada[] = {u"1", u"2"};
constexpr TnfseTEmpreitadaGlobal kValEmpreitada[] = {EgConstrucaoCivil, EgOutros};

constexpr QStringView kCodFrete[] = {u"0", u"1"};
constexpr TipoFreteNFSe kValFrete[] = {tfCodigo0, tfCodigo1};

constexpr QStringView kCodTributacaoRPS[] = {u"T", u"F", u"A", u"B", u"M", u"N", u"X", u"V", u"P"};
constexpr TnfseTTributacaoRPS kValTributacaoRPS[] = {NFSE_TRIBUTACOESRPS(NFSE_MEMBRO)};

constexpr QStringView kCodCanhoto[] = {u"0", u"1", u"2"};
constexpr TnfseCanhoto kValCanhoto[] = {NFSE_CANHOTO(NFSE_MEMBRO)};

// The codes skip numbers ("00" is followed by "02"), so a code cannot be worked out from its row;
// the order has to follow NFSE_REGREC.
constexpr QStringView kCodRegRec[] = {u"", u"00", u"02", u"03", u"04", u"07", u"08", u"09", u"11", u"12"};
constexpr TnfseRegRec kValRegRec[] = {NFSE_REGREC(NFSE_MEMBRO)};

constexpr QStringView kCodFrmRec[] = {u"", u"00", u"01", u"03", u"04", u"05", u"06", u"07"};
constexpr TnfseFrmRec kValFrmRec[] = {NFSE_FRMREC(NFSE_MEMBRO)};

constexpr QStringView kCodOperacao[] = {u"A", u"B", u"C", u"D", u"J"};
constexpr OperacaoServico kValOperacao[] = {opA, opB, opC, opD, opJ};

constexpr QStringView kCodTributacao[] = {u"C", u"E", u"F", u"K", u"N", u"T", u"G", u"H", u"M"};
constexpr TributacaoServico kValTributacao[] = {tbC, tbE, tbF, tbK, tbN, tbT, tbG, tbH, tbM};

constexpr QStringView kCodUnidade[] = {u"1", u"2"};
constexpr UnidadeItemNFSe kValUnidade[] = {uiCodigo1, uiCodigo2};

constexpr QStringView kCodIssRetido[] = {u"1", u"2", u"3"};
constexpr SituacaoIssRetido kValIssRetido[] = {irRetencao, irNormal, irSubstituicao};
// For writing only, paired with kValIssRetido. "0" stands twice, and since the last matching row
// wins, reading through this table would turn "0" into irSubstituicao; kCodIssRetidoAdmLeitura
// therefore has a single "0" row.
constexpr QStringView kCodIssRetidoAdm[] = {u"1", u"0", u"0"};
// "2" means irSubstituicao here but irNormal in kCodIssRetido, so the two tables cannot stand in
// for each other.
constexpr QStringView kCodIssRetidoCentiLeitura[] = {u"0", u"1", u"2"};
constexpr SituacaoIssRetido kValIssRetidoCentiLeitura[] = {irNormal, irRetencao, irSubstituicao};
constexpr QStringView kCodIssRetidoAdmLeitura[] = {u"1", u"0"};
constexpr SituacaoIssRetido kValIssRetidoAdmLeitura[] = {irRetencao, irNormal};

} // namespace

// The paired macro takes a stem and defines both directions, here StatusRPSToStr and
// StrToStatusRPS. The one-way macros take the complete function name and serve fields that need
// one direction or a different table for each.
DFE_PAR_CONVERSAO(StatusRPS, TnfseStatusRPS, kCodStatusRPS, kValStatusRPS)
DFE_PAR_CONVERSAO(NaturezaOperacao, TnfseNaturezaOperacao, kCodNatureza, kValNatureza)
DFE_PAR_CONVERSAO(ExigibilidadeISS, TnfseExigibilidadeISS, kCodExigibilidade, kValExigibilidade)
DFE_PAR_CONVERSAO(RegimeEspecialTributacao, TnfseRegimeEspecialTributacao, kCodRegime, kValRegime)
DFE_PAR_CONVERSAO(SimNaoNFSe, TnfseSimNao, kCodSimNao, kValSimNao)
DFE_CONVERSAO_PARA_TEXTO(SimNaoNFSeToSN, TnfseSimNao, kCodSN, kValSN)
DFE_CONVERSAO_DE_TEXTO(SNToSimNaoNFSe, TnfseSimNao, kCodSN, kValSN)
DFE_PAR_CONVERSAO(TipoRPS, TipoRPS, kCodTipoRPS, kValTipoRPS)
DFE_CONVERSAO_DE_TEXTO(StrToSituacaoLoteRPS, SituacaoLoteRPS, kCodSituacaoLote, kValSituacaoLote)
DFE_PAR_CONVERSAO(CondicaoPagamento, CondicaoPagamentoNFSe, kCodCondicao, kValCondicao)
DFE_CONVERSAO_PARA_TEXTO(CondicaoParcelaToStr, CondicaoPagamentoNFSe, kCodParcela, kValCondicao)
DFE_CONVERSAO_PARA_TEXTO(ResponsavelRetencaoToStr, ResponsavelRetencaoNFSe, kCodResponsavel, kValResponsavel)
DFE_CONVERSAO_DE_TEXTO(StrToResponsavelRetencao, ResponsavelRetencaoNFSe, kCodResponsavelLeitura,
                       kValResponsavelLeitura)
DFE_CONVERSAO_PARA_TEXTO(TipoEmissaoNFSeToStr, TnfseTEmissao, kCodTEmissao, kValTEmissao)
DFE_CONVERSAO_PARA_TEXTO(EmpreitadaGlobalToStr, TnfseTEmpreitadaGlobal, kCodEmpreitada, kValEmpreitada)
DFE_CONVERSAO_PARA_TEXTO(TipoFreteNFSeToStr, TipoFreteNFSe, kCodFrete, kValFrete)
DFE_PAR_CONVERSAO(TTributacaoRPS, TnfseTTributacaoRPS, kCodTributacaoRPS, kValTributacaoRPS)
DFE_CONVERSAO_PARA_TEXTO(CanhotoNFSeToStr, TnfseCanhoto, kCodCanhoto, kValCanhoto)
DFE_CONVERSAO_PARA_TEXTO(RegRecToStr, TnfseRegRec, kCodRegRec, kValRegRec)
DFE_CONVERSAO_PARA_TEXTO(FrmRecToStr, TnfseFrmRec, kCodFrmRec, kValFrmRec)
DFE_PAR_CONVERSAO(OperacaoServico, OperacaoServico, kCodOperacao, kValOperacao)
DFE_PAR_CONVERSAO(TributacaoServico, TributacaoServico, kCodTributacao, kValTributacao)
DFE_PAR_CONVERSAO(UnidadeItem, UnidadeItemNFSe, kCodUnidade, kValUnidade)

QString IssRetidoToStr(SituacaoIssRetido v, TnfseProvedor provedor)
{
    // Both branches look the value up in kValIssRetido and only the code column changes:
    // irSubstituicao gives "0" for proAdm and "3" for the others, proCenti included.
    if (provedor == proAdm)
        return EnumeradoToStr(v, kCodIssRetidoAdm, kValIssRetido);
    return EnumeradoToStr(v, kCodIssRetido, kValIssRetido);
}

SituacaoIssRetido StrToIssRetido(bool &ok, const QString &s, TnfseProvedor provedor)
{
    if (provedor == proCenti)
        return StrToEnumerado(ok, s, kCodIssRetidoCentiLeitura, kValIssRetidoCentiLeitura);
    if (provedor == proAdm) {
        const SituacaoIssRetido r = StrToEnumerado(ok, s, kCodIssRetidoAdmLeitura, kValIssRetidoAdmLeitura);
        // The first row of the proAdm table is irRetencao, which a failed search would return.
        // Replacing it makes a text such as "5" read as not withheld, while ok stays false for the
        // caller.
        return ok ? r : irNormal;
    }
    // Here a failed search keeps the table's first value, so an unknown text gives irRetencao with
    // ok false; callers must test ok before using the result.
    return StrToEnumerado(ok, s, kCodIssRetido, kValIssRetido);
}
