#pragma once
// Code texts of the NFS-e fields as the RPS and NFS-e layouts write them:
// digits, two-digit codes, letters or words. Value to code gives the empty
// text for a value no row holds; code to value compares the whole text,
// letter case ignored, the last matching row winning, and gives ok false with
// the table's first value when no row matches (see dfeconversao.h).
#include "nfsetipos.h"

QString StatusRPSToStr(TnfseStatusRPS valor);
TnfseStatusRPS StrToStatusRPS(bool &ok, const QString &s);
// The code is the value's number: "0", "17", "991".
QString NaturezaOperacaoToStr(TnfseNaturezaOperacao valor);
TnfseNaturezaOperacao StrToNaturezaOperacao(bool &ok, const QString &s);
QString ExigibilidadeISSToStr(TnfseExigibilidadeISS valor);
TnfseExigibilidadeISS StrToExigibilidadeISS(bool &ok, const QString &s);
QString RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao valor);
TnfseRegimeEspecialTributacao StrToRegimeEspecialTributacao(bool &ok, const QString &s);
// Yes/no as "1"/"2".
QString SimNaoNFSeToStr(TnfseSimNao valor);
TnfseSimNao StrToSimNaoNFSe(bool &ok, const QString &s);
// Yes/no as "S"/"N"; an unknown letter reads as snNao.
QString SimNaoNFSeToSN(TnfseSimNao valor);
TnfseSimNao SNToSimNaoNFSe(bool &ok, const QString &s);
QString TipoRPSToStr(TipoRPS valor);
TipoRPS StrToTipoRPS(bool &ok, const QString &s);
SituacaoLoteRPS StrToSituacaoLoteRPS(bool &ok, const QString &s);
// Payment condition as a word ("A_VISTA")...
QString CondicaoPagamentoToStr(CondicaoPagamentoNFSe valor);
CondicaoPagamentoNFSe StrToCondicaoPagamento(bool &ok, const QString &s);
// ...and, for one installment, as a digit (debit card "4", credit card "5").
QString CondicaoParcelaToStr(CondicaoPagamentoNFSe valor);
QString ResponsavelRetencaoToStr(ResponsavelRetencaoNFSe valor);
// The empty text reads as rrPrestador.
ResponsavelRetencaoNFSe StrToResponsavelRetencao(bool &ok, const QString &s);
QString TipoEmissaoNFSeToStr(TnfseTEmissao valor);
QString EmpreitadaGlobalToStr(TnfseTEmpreitadaGlobal valor);
QString TipoFreteNFSeToStr(TipoFreteNFSe valor);
QString TTributacaoRPSToStr(TnfseTTributacaoRPS valor);
TnfseTTributacaoRPS StrToTTributacaoRPS(bool &ok, const QString &s);
QString CanhotoNFSeToStr(TnfseCanhoto valor);
// regNenhum and frmNenhum are the empty code; the others keep two digits.
QString RegRecToStr(TnfseRegRec valor);
QString FrmRecToStr(TnfseFrmRec valor);
QString OperacaoServicoToStr(OperacaoServico valor);
OperacaoServico StrToOperacaoServico(bool &ok, const QString &s);
QString TributacaoServicoToStr(TributacaoServico valor);
TributacaoServico StrToTributacaoServico(bool &ok, const QString &s);
QString UnidadeItemToStr(UnidadeItemNFSe valor);
UnidadeItemNFSe StrToUnidadeItem(bool &ok, const QString &s);

// ISS withheld: "1" withheld, "2" not, "3" substitution; proAdm writes "0"
// for both of the last two. proCenti writes the general codes but reads its
// own ("0" not withheld, "1" withheld, "2" substitution), and proAdm reads
// "1" and "0" only, anything else giving irNormal with ok false.
QString IssRetidoToStr(SituacaoIssRetido valor, TnfseProvedor provedor);
SituacaoIssRetido StrToIssRetido(bool &ok, const QString &s, TnfseProvedor provedor);
