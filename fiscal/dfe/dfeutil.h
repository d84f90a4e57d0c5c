#pragma once
// General helpers of the fiscal document library: digits, accents, exact
// decimal text for XML, Brazilian number masks, Base64, gzip/deflate and
// dotted version numbers. No state; safe from any thread.
#include "currency.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dfeutil {

// Every character outside '0'..'9' removed.
QString SomenteDigitos(const QString &s);
// Non-empty and made of '0'..'9' only.
bool SoDigitos(const QString &s);

// Each character becomes its unaccented ASCII form ("ç" -> "c", "Á" -> "A",
// "º" -> "o"); control characters other than backspace, line feed and carriage
// return, and every other character outside 32..126, become a blank.
QString RemoverAcentos(const QString &s);
// The same for one character.
QChar CaractereSemAcento(QChar c);

// Decimal text of a value with exactly `casas` places and `separador` as the
// decimal sign, no thousands separators, whatever the regional settings.
//
// Rounding rule: a double is first taken to the 15 significant decimal digits
// it can hold (2.675 is 2.675, not the binary 2.67499999999999982...; a sum
// such as 1.1 + 0.015 is 1.115), then rounded half away from zero on those
// decimal digits: 2.675 gives "2.68", -0.125 at two places "-0.13". Money is
// rounded from its exact four places. A result that rounds to zero carries no
// minus sign.
// Not-a-number and infinities have no decimal text: `ok` turns false and the
// text is empty.
QString FormatarDecimal(double v, int casas, QChar separador = QLatin1Char('.'), bool *ok = nullptr);
// The same for money, from its exact four-place value.
QString FormatarDecimal(rtl::Currency v, int casas, QChar separador = QLatin1Char('.'));

// Brazilian number mask: "," is the decimal sign and "." the thousands
// separator whatever the regional settings; an empty mask means ",0.00".
QString FormatarFloatBR(double v, const QString &mascara = QString());
// The same mask over money's exact four places (no binary rounding on the way).
QString FormatarCurrBR(rtl::Currency v, const QString &mascara = QString());
// The mask of n decimals: ",0." followed by n zeros; "0" for n = 0.
QString MascaraDecimaisBR(int casas);

// Base64 with the standard alphabet, "=" padding and no line breaks.
QString CodificarBase64(const QByteArray &dados);
// Blanks and line breaks are ignored; `ok` false when the text is no Base64.
QByteArray DecodificarBase64(const QString &texto, bool *ok = nullptr);

// gzip stream (RFC 1952) and zlib stream (RFC 1950) of the bytes.
QByteArray CompactarGZip(const QByteArray &dados);
QByteArray CompactarZLib(const QByteArray &dados);
// Bytes that start like a gzip, zlib or zip stream come back decompressed (a
// zip archive gives its first entry); anything else comes back unchanged.
// A damaged stream throws VOVUrURaZazerurar, and so does one that unpacks to
// more than `limite` bytes when a limit above 0 is given (outside input).
QByteArray Descompactar(const QByteArray &dados, qsizetype limite = 0);

// A text that goes into an error, a dialog or a log line with every secret it
// holds (access tokens, passwords) written as "***": each non-blank secret is
// replaced as it is and as it travels in a URL (percent-encoded, in UTF-8 and
// in Windows-1252), so a request's address can be shown safely.
QString OcultarSegredos(const QString &texto, const QStringList &segredos);

// A document as it is saved or logged, with the content of every element of
// those names replaced by the mask: written as markup or escaped inside
// another text ("&lt;Senha&gt;...&lt;/Senha&gt;"), with or without a
// namespace prefix, names compared without regard to letter case (providers
// spell "Senha" and "senha"), CDATA content included. Only whole names
// match ("Key" leaves "KeyInfo" alone); an empty element stays empty, so an
// absent credential still shows as absent.
QString MascararElementos(const QString &texto, const QStringList &elementos,
                          const QString &mascara = QStringLiteral("****"));

// The text of an XML document with the UTF-8 declaration at its head; a
// declaration it had ("<?xml" up to "?>", blanks before it allowed) is
// replaced, since the text goes out as UTF-8 whatever it declared.
QString ComDeclaracaoUTF8(const QString &xml);
// The text without the XML declaration it starts with (blanks before it
// allowed); any other text unchanged.
QString SemDeclaracaoXml(const QString &xml);
// The bytes of an XML file as text: the encoding its declaration names when
// that is a single-byte one (Windows-1252, ISO-8859-1), UTF-16 or UTF-32 by
// the byte-order mark or the first "<", UTF-8 otherwise (a UTF-8 byte-order
// mark dropped).
QString DecodificarArquivoXml(const QByteArray &bytes);

// Compares dotted versions part by part as numbers ("1.10" > "1.9",
// "1.1" == "1.1.0"); a missing or non-numeric part counts as 0.
// Negative when a < b, 0 when equal, positive when a > b.
int CompararVersoes(const QString &a, const QString &b);

// True when the first 50 characters of an XML text declare the encoding
// UTF-8 ("encoding" before "utf-8", case ignored).
bool DeclaraUTF8(const QString &xml);

// Whether a text holds a document type declaration or an entity declaration
// ("<!DOCTYPE", "<!ENTITY", letter case ignored) anywhere: what a text reader
// would otherwise read as elements of the answer.
bool TemDTD(const QString &xml);
// The answers of the tax services and the providers carry no DTD: raises
// ERADuException with the text RespostaComDTD when the answer has one.
void RecusarRespostaComDTD(const QString &resposta);
extern const QString RespostaComDTD;

// The text as a reader takes it: every comment ("<!--" up to "-->") and every
// processing instruction ("<?" up to "?>") left out, since neither is part of
// a document's content; one that never ends runs to the end of the text. An
// XML declaration is kept where a document starts: at the head of the text
// or of a CDATA section (blanks before it allowed), when it holds no "<".
// The content of CDATA sections is taken as markup, as the readers take it
// (answers carry their documents inside CDATA), so a comment in there goes
// too. What stood around the part left out is joined, as XML joins it; where
// that would join a tag's name or an entity reference with what follows
// (the part stood inside a tag, or right after "&name"), a blank stands in
// its place instead. A text without either is returned as it is, sharing
// its storage.
QString SemComentarios(const QString &xml);

} // namespace dfeutil
