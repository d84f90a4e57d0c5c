#include "nfsecodigos.h"

namespace {

constexpr QStringView kCodStatusRPS[] = {u"1", u"2"};
constexpr TnfseStatusRPS kValStatusRPS[] = {srNormal, srCancelado};

constexpr QStringView kCodNatureza[] = {NFSE_NATUREZAS(NFSE_NATUREZA_CODIGO)};
constexpr TnfseNaturezaOperacao kValNatureza[] = {NFSE_NATUREZAS(NFSE_NATUREZA_MEMBRO)};

constexpr QStringView kCodExigibilidade[] = {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"};
constexpr TnfseExigibilidadeISS kValExigibilidade[] = {NFSE_EXIGIBILIDADES(NFSE_MEMBRO)};

constexpr QStringView kCodRegime[] = {u"0", u"1", u"2",  u"3",  u"4",  u"5",  u"6", u"7",
                                      u"8", u"9", u"10", u"11", u"12", u"13", u"14"};
constexpr TnfseRegimeEspecialTributacao kValRegime[] = {NFSE_REGIMES(NFSE_MEMBRO)};

constexpr QStringView kCodSimNao[] = {u"1", u"2"};
constexpr TnfseSimNao kValSimNao[] = {snSim, snNao};

constexpr QStringView kCodSN[] = {u"N", u"S"};
constexpr TnfseSimNao kValSN[] = {snNao, snSim};

constexpr QStringView kCodTipoRPS[] = {u"1", u"2", u"3", u"0"};
constexpr TipoRPS kValTipoRPS[] = {trRPS, trNFConjugada, trCupom, trNenhum};

constexpr QStringView kCodSituacaoLote[] = {u"1", u"2", u"3", u"4"};
constexpr SituacaoLoteRPS kValSituacaoLote[] = {slNaoRecebido, slNaoProcessado, slProcessadoComErro,
                                                slProcessadoComSucesso};

constexpr QStringView kCodCondicao[] = {u"A_VISTA", u"NA_APRESENTACAO", u"A_PRAZO", u"CARTAO_DEBITO",
                                        u"CARTAO_CREDITO"};
constexpr QStringView kCodParcela[] = {u"1", u"2", u"3", u"4", u"5"};
constexpr CondicaoPagamentoNFSe kValCondicao[] = {cpAVista, cpNaApresentacao, cpAPrazo, cpCartaoDebito,
                                                  cpCartaoCredito};

constexpr QStringView kCodResponsavel[] = {u"1", u"2"};
constexpr ResponsavelRetencaoNFSe kValResponsavel[] = {rrTomador, rrPrestador};
// Reading also takes the empty text as the provider.
constexpr QStringView kCodResponsavelLeitura[] = {u"1", u"2", u""};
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
constexpr QStringView kCodIssRetidoAdm[] = {u"1", u"0", u"0"};
constexpr QStringView kCodIssRetidoCentiLeitura[] = {u"0", u"1", u"2"};
constexpr SituacaoIssRetido kValIssRetidoCentiLeitura[] = {irNormal, irRetencao, irSubstituicao};
constexpr QStringView kCodIssRetidoAdmLeitura[] = {u"1", u"0"};
constexpr SituacaoIssRetido kValIssRetidoAdmLeitura[] = {irRetencao, irNormal};

} // namespace

QString StatusRPSToStr(TnfseStatusRPS v)
{
    return EnumeradoToStr(v, kCodStatusRPS, kValStatusRPS);
}
TnfseStatusRPS StrToStatusRPS(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodStatusRPS, kValStatusRPS);
}

QString NaturezaOperacaoToStr(TnfseNaturezaOperacao v)
{
    return EnumeradoToStr(v, kCodNatureza, kValNatureza);
}
TnfseNaturezaOperacao StrToNaturezaOperacao(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodNatureza, kValNatureza);
}

QString ExigibilidadeISSToStr(TnfseExigibilidadeISS v)
{
    return EnumeradoToStr(v, kCodExigibilidade, kValExigibilidade);
}
TnfseExigibilidadeISS StrToExigibilidadeISS(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodExigibilidade, kValExigibilidade);
}

QString RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao v)
{
    return EnumeradoToStr(v, kCodRegime, kValRegime);
}
TnfseRegimeEspecialTributacao StrToRegimeEspecialTributacao(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodRegime, kValRegime);
}

QString SimNaoNFSeToStr(TnfseSimNao v)
{
    return EnumeradoToStr(v, kCodSimNao, kValSimNao);
}
TnfseSimNao StrToSimNaoNFSe(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodSimNao, kValSimNao);
}
QString SimNaoNFSeToSN(TnfseSimNao v)
{
    return EnumeradoToStr(v, kCodSN, kValSN);
}
TnfseSimNao SNToSimNaoNFSe(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodSN, kValSN);
}

QString TipoRPSToStr(TipoRPS v)
{
    return EnumeradoToStr(v, kCodTipoRPS, kValTipoRPS);
}
TipoRPS StrToTipoRPS(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodTipoRPS, kValTipoRPS);
}

SituacaoLoteRPS StrToSituacaoLoteRPS(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodSituacaoLote, kValSituacaoLote);
}

QString CondicaoPagamentoToStr(CondicaoPagamentoNFSe v)
{
    return EnumeradoToStr(v, kCodCondicao, kValCondicao);
}
CondicaoPagamentoNFSe StrToCondicaoPagamento(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodCondicao, kValCondicao);
}
QString CondicaoParcelaToStr(CondicaoPagamentoNFSe v)
{
    return EnumeradoToStr(v, kCodParcela, kValCondicao);
}

QString ResponsavelRetencaoToStr(ResponsavelRetencaoNFSe v)
{
    return EnumeradoToStr(v, kCodResponsavel, kValResponsavel);
}
ResponsavelRetencaoNFSe StrToResponsavelRetencao(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodResponsavelLeitura, kValResponsavelLeitura);
}

QString TipoEmissaoNFSeToStr(TnfseTEmissao v)
{
    return EnumeradoToStr(v, kCodTEmissao, kValTEmissao);
}
QString EmpreitadaGlobalToStr(TnfseTEmpreitadaGlobal v)
{
    return EnumeradoToStr(v, kCodEmpreitada, kValEmpreitada);
}
QString TipoFreteNFSeToStr(TipoFreteNFSe v)
{
    return EnumeradoToStr(v, kCodFrete, kValFrete);
}

QString TTributacaoRPSToStr(TnfseTTributacaoRPS v)
{
    return EnumeradoToStr(v, kCodTributacaoRPS, kValTributacaoRPS);
}
TnfseTTributacaoRPS StrToTTributacaoRPS(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodTributacaoRPS, kValTributacaoRPS);
}

QString CanhotoNFSeToStr(TnfseCanhoto v)
{
    return EnumeradoToStr(v, kCodCanhoto, kValCanhoto);
}
QString RegRecToStr(TnfseRegRec v)
{
    return EnumeradoToStr(v, kCodRegRec, kValRegRec);
}
QString FrmRecToStr(TnfseFrmRec v)
{
    return EnumeradoToStr(v, kCodFrmRec, kValFrmRec);
}

QString OperacaoServicoToStr(OperacaoServico v)
{
    return EnumeradoToStr(v, kCodOperacao, kValOperacao);
}
OperacaoServico StrToOperacaoServico(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodOperacao, kValOperacao);
}

QString TributacaoServicoToStr(TributacaoServico v)
{
    return EnumeradoToStr(v, kCodTributacao, kValTributacao);
}
TributacaoServico StrToTributacaoServico(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodTributacao, kValTributacao);
}

QString UnidadeItemToStr(UnidadeItemNFSe v)
{
    return EnumeradoToStr(v, kCodUnidade, kValUnidade);
}
UnidadeItemNFSe StrToUnidadeItem(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodUnidade, kValUnidade);
}

QString IssRetidoToStr(SituacaoIssRetido v, TnfseProvedor provedor)
{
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
        return ok ? r : irNormal;
    }
    return StrToEnumerado(ok, s, kCodIssRetido, kValIssRetido);
}
