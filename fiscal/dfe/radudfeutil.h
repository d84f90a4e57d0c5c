#pragma once
// Access keys, document codes and the validations the fiscal writers run
// before they emit a field. Free functions without state; validations never
// throw, a text that does not convert is simply invalid.
#include "radudfessl.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// ---- Check digits -----------------------------------------------------------

// Modulo-11 check digit of the digits of `numero`: weights start at pesoMin on
// the rightmost digit and rise by one per digit up to pesoMax, then start
// again; 11 - (sum mod 11), 0 when the remainder is 0 or 1.
int Modulo11(const QString &numero, int pesoMin = 2, int pesoMax = 9);
// Modulo-10 check digit of GTIN/EAN codes: weights 3, 1, 3, ... from the right.
int Modulo10GTIN(const QString &numero);

// ---- Access key --------------------------------------------------------------

// 44-digit access key. ACodigo 0 and -1 draw a code (GerarCodigoDFe), any
// value of -2 or below gives code 0. ASiteAutorizador -1 means no site digit
// (code of 8 digits), otherwise the site digit and a code of 7 digits.
QString GerarChaveAcesso(int AUF, const QString &ACNPJCPF, int ASerie, const QDateTime &ADataEmissao,
                         int ANumero, int ATpEmi, int ACodigo, int AModelo = 55, int ASiteAutorizador = -1);
int GerarCodigoDFe(int ANumero, int ADigitos = 8);
bool ValidarCodigoDFe(int ACodigo, int ANumero, int ADigitos = 8);
// Check digit of the 43 digits of AChave; false when there are not exactly 43.
bool GerarDigito(int &ADigito, const QString &AChave);
bool ValidarChave(const QString &AChave);

QString ExtrairModeloChaveAcesso(const QString &AChave);
int ExtrairUFChaveAcesso(const QString &AChave);
int ExtrairSerieChaveAcesso(const QString &AChave);
int ExtrairCodigoChaveAcesso(const QString &AChave);
int ExtrairTipoEmissaoChaveAcesso(const QString &AChave);
int ExtrairDigitoChaveAcesso(const QString &AChave);
QString ExtrairCNPJCPFChaveAcesso(const QString &AChave);

// ---- Formatting --------------------------------------------------------------

QString FormatarChaveAcesso(const QString &AChave);
QString FormatarNumeroDocumentoFiscal(const QString &ANumero);
QString AjustarNumeroLogradouro(bool AAjustar, const QString &ANumero);

// ---- Validations -------------------------------------------------------------

bool ValidarUF(const QString &AUF);
bool ValidarCodigoUF(int ACodigo);
bool ValidarAAMM(const QString &AAAMM);
bool ValidarCNPJ(const QString &ACNPJ);
bool ValidarCPF(const QString &ACPF);
bool ValidarCNPJouCPF(const QString &ADocumento);
// Message of the GTIN check: empty for a valid code, else "Código GTIN inválido.".
QString ValidarGTIN(const QString &AGTIN);
bool ValidarIE(const QString &AIE, const QString &AUF);
bool ValidarMunicipio(int AMunicipio);
// 1 listed in the country table, 0 unlisted with a right check digit, -1 wrong.
int ValidarCodigoPais(int ACodigo);
bool ValidarMod(int AModelo, double AVersao);
bool ValidarListaServicos(int ACodigo);
bool ValidarISUF(const QString &AISUF);
bool ValidarNumeroRE(const QString &ANumero);
bool ValidarDrawback(const QString &ANumero);
bool ValidarRECOPI(const QString &ANumero);
bool ValidarNVE(const QString &ANVE);

// ---- Other -------------------------------------------------------------------

// Base64 of SHA-1 over the Windows-1252 bytes of ACSRT followed by AChave.
QString CalcularHashCSRT(const QString &ACSRT, const QString &AChave);
QString ObterDFeXML(const QString &AXML, const QString &ANomeDFe, const QString &ANameSpace);
bool XmlEstaAssinado(const QString &AXML);
// The file of a fiscal document: ANome (ANomePadrao's when empty) unchanged
// when it carries a folder, else in APasta (APastaPadrao's when empty) with a
// "/" between.
QString NomeArquivoCompletoDFe(QString ANome, QString APasta, const std::function<QString()> &ANomePadrao,
                               const std::function<QString()> &APastaPadrao);
// The file name and the folder (empty when it names none) of the argument
// of a document list's GravarXML; both empty for an empty argument.
void SepararNomeEPastaDFe(const QString &APathNomeArquivo, QString &ANome, QString &APasta);
// Calls Fazer for each document of a text that holds one or more of them one
// after another (a file of several notes, a batch), in one pass. A document
// ends right after the first closing tag of AElemento ("</NFe>") or, when one
// of AEnvelopes ("nfeProc") opens before that tag, right after the
// envelope's closing tag. What stands between two documents is left out: the
// next one starts at its XML declaration or at its own opening tag. A text
// without the closing tag gives no call.
void ParaCadaDocumentoDFe(const QString &ATexto, const QString &AElemento, const QStringList &AEnvelopes,
                          const std::function<void(const QString &Documento)> &Fazer);
// Throws VOVUrURaZazerurar when the value's quotes are missing.
QString ExtrairURI(const QString &AXML, const QString &ADocElement = QString(),
                   const QString &AIdAttr = QString());
QString GerarElementoAssinatura(const QString &AURI, bool AAddX509Data, const QString &AIdSignature,
                                TSSLDgst ADigest, const QString &AIdSignatureValue);

// ---- Municipalities ----------------------------------------------------------
// One shared IBGE lookup serves these routines. It has no lock: call them from
// the thread that builds the documents only.

class TDERiRIZO;

// The shared lookup, created on first use, with its cache file moved into
// APasta (the program's folder when empty); the file name it had is kept,
// "DERiRIZO.txt" when none.
TDERiRIZO *CarregarIBGE(const QString &APasta);
// Name and state abbreviation of the municipality with that IBGE code; both
// empty when the code is unknown. A lookup error is swallowed, or raised as
// VOVUrURaZazerurar with its message when ALevantarExcecao is true.
QString ObterNomeMunicipio(int ACodMun, QString &AxUF, const QString &APasta = QString(),
                           bool ALevantarExcecao = false);
// IBGE code of the first municipality whose name begins with AxMun in the
// state AxUF (any state when blank); 0 when none. Lookup errors propagate.
int ObterCodigoMunicipio(const QString &AxMun, const QString &AxUF, const QString &APasta = QString());
