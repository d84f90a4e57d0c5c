#pragma once
// Codes of the EFD layout: the layout version, the conversions that turn the
// registers' enumerations into their codes when a line is written, and the
// validity checks the block writers pass to Verificar. Plain functions without
// state; the code lists are constant tables in the .cpp.
#include <QDate>
#include <QString>
#include <QVariant>

namespace rtl {
class Currency;
}

// The layout version (COD_VER of register 0000), in ascending order: written
// as the three-digit code of its position, compared by order ("018 or later"
// is >= vlVersao018).
enum TRADuVersaoLeiaute {
    vlVersao001,
    vlVersao002,
    vlVersao003,
    vlVersao004,
    vlVersao005,
    vlVersao006,
    vlVersao007,
    vlVersao008,
    vlVersao009,
    vlVersao010,
    vlVersao011,
    vlVersao012,
    vlVersao013,
    vlVersao014,
    vlVersao015,
    vlVersao016,
    vlVersao017,
    vlVersao018,
    vlVersao019,
    vlVersao020
};
constexpr TRADuVersaoLeiaute kUltimaVersaoLeiaute = vlVersao020;

// The layout version a file whose period ends on that day must claim: one row
// per year (2012 split by half-year), 001 before 2009, the last row after it.
TRADuVersaoLeiaute VersaoLeiautePorPeriodo(const QDate &DT_FIN);

// ---- Indicators shared by the documents of blocks C and D ------------------

// Whether the document is an entry or an exit (IND_OPER).
enum TRADuIndicadorOperacao { ioEntrada, ioSaida };

// Who issued the document (IND_EMIT).
enum TRADuIndicadorEmitente { ieEmissaoPropria, ieTerceiros };

// Situation of a document (COD_SIT), written 00 to 08; 02 to 05 are the
// cancelled, denied and voided numbers.
enum TRADuSituacaoDocumento {
    sdRegular,
    sdRegularExtemporaneo,
    sdCancelado,
    sdCanceladoExtemporaneo,
    sdDenegado,
    sdInutilizado,
    sdComplementar,
    sdComplementarExtemporaneo,
    sdRegimeEspecial
};

// Who pays the freight (IND_FRT of C100 and D100): by the issuer or sender,
// by the recipient, by a third party, own transport of the sender, own
// transport of the recipient, no freight, not given. Each register writes
// its own codes, which changed with the period.
enum TRADuIndicadorFrete {
    frEmitente,
    frDestinatario,
    frTerceiros,
    frRemetente,
    frDestinatarioContratante,
    frSemFrete,
    frNenhum
};

// Situations 02 to 05: cancelled, cancelled late, denied and voided numbers,
// whose documents keep only their identity.
bool DocumentoCanceladoEFD(TRADuSituacaoDocumento situacao);
// An amount of a document, empty when it is zero and `vazioSeZero` (a
// cancelled document's zeros); for a Numero field read as a variant.
QVariant ValorDoDocumentoEFD(const rtl::Currency &valor, bool vazioSeZero);

// Kind of carriage (IND_CARGA of C115 and D161): 0 to 5, else 9.
enum TRADuIndicadorCarga {
    caRodoviario,
    caFerroviario,
    caRodoFerroviario,
    caAquaviario,
    caDutoviario,
    caAereo,
    caOutros
};

// These three hold any int: a caller's number outside the list is refused by
// the writers with their message, never read as an undefined value.

// Purpose of an electronic utility bill (FIN_DOCe of C500).
enum TRADuFinalidadeEmissaoDocumentoEletronico : int {
    fedNaoInformada,
    fedNormal,
    fedSubstituicao,
    fedNormalComAjuste
};

// Who receives an electronic utility bill (IND_DEST of C500).
enum TRADuIndicadorDestinatarioAcessante : int {
    idaContribuinteICMS,
    idaContribuinteIsento,
    idaNaoContribuinte
};

// Purpose of an electronic communication bill (FIN_DOCe of D700).
enum TRADuFinEmissaoFaturaEletronica : int { fefNaoInformada, fefNormal, fefSubstituicao, fefAjuste };

// ---- Conversions: an enumeration's ordinal to its code ----------------------
// An ordinal outside its table gives an empty text, except for the three
// conversions that raise ERADuSPEDFiscalException.

QString TextoVersaoLeiaute(TRADuVersaoLeiaute AValor);
QString TextoOrdinal(int AOrdinal);
QString TextoIndicadorBinario(int AOrdinal);
QString TextoCodigoDoisDigitos(int AOrdinal);
QString TextoCodigoDoisDigitosOuVazio(int AOrdinal);
QString TextoPerfil(int AOrdinal);
QString TextoTipoMovimentoCIAP(int AOrdinal);
QString TextoCodigoC176(int AOrdinal);
QString TextoCodigoZeroUmDoisNove(int AOrdinal);
QString TextoCodigoZeroUmDois(int AOrdinal);
QString TextoIndicadorTresValores(int AOrdinal);
int OrdinalAteTres(int AOrdinal);
// Origin of a process written as text: 0 to 3 as themselves, 4 (others) as 9,
// 5 (none) as an empty field.
QString TextoOrigemProcesso(int AOrdinal);
// Origin of a process, or kind of document, written as an integer: 0 to 3 as
// themselves, any other ordinal as 9.
int CodigoOrigemOuNove(int AOrdinal);
// An indicator written as its ordinal from 0 to AUltimo, any other as 9.
int OrdinalOuNove(int AOrdinal, int AUltimo);
// TP_CHC of register 1100: the kind of bill of lading, 01 to 99 without 05
// and 15.
QString TextoTipoConhecimentoEmbarque(int AOrdinal);
QString TextoFinalidadeEmissao(TRADuFinalidadeEmissaoDocumentoEletronico AValor);
int CodigoDestinatarioAcessante(TRADuIndicadorDestinatarioAcessante AValor);
QString TextoFinEmissaoFatura(TRADuFinEmissaoFaturaEletronica AValor);

// "0" characters in front of the text up to the length; a longer text comes
// back unchanged.
QString PreencherZerosEsquerda(const QString &ATexto, int ATamanho);

// ---- Validity checks ---------------------------------------------------------

bool UFValida(const QString &UF);
// The CEP's eight digits (a mask is ignored) within the ranges of the UF.
bool CEPValido(const QString &CEP, const QString &UF);
// An empty text is valid: the writers check only what was given.
bool CNPJValido(const QString &CNPJ);
bool CPFValido(const QString &CPF);
bool IEValida(const QString &IE, const QString &UF);
// A municipality of the current IBGE table: a code with a fitting check digit
// that the table delivered beside the program ("municipios_ibge.ini") lists.
bool MunicipioValido(int ACodigo);
bool CodigoGeneroValido(const QString &ACodigo);
// Models 06 and 28 and model 29 have their lists of classes; any other model
// accepts every class.
bool ClasseConsumoValida(const QString &COD_MOD, const QString &AClasse);
// The import document codes of C120 (COD_DOC_IMP) that the layout version
// knows: 0 import declaration and 1 simplified declaration in every version,
// 2 Duimp from version 020.
bool CodigoDocumentoImportacaoValido(int ACodigo, TRADuVersaoLeiaute versao);
// The valid codes of that version, as the messages list them ("0 ou 1").
QString CodigosDocumentoImportacao(TRADuVersaoLeiaute versao);
