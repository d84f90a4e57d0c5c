#pragma once
// Text helpers shared by every part of the program: telephone numbers and
// addresses, check digits of CPF, CNPJ and EAN, the state-registration check,
// numbers and dates in words, scale label barcodes, SQL literals and LIKE
// conditions, accents, alignment, HTML escaping and digit extraction.
// Every routine is stateless and reports itself to the execution trace.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>

// The last count characters of the text (the whole text when shorter).
QString CopyRight(const QString &texto, int count);

// A text that came from outside (a service's answer, a file, another
// program) as it goes into a dialog, a log line or a stored status: its first
// `limite` characters and "…" when it is longer, so a huge answer never
// becomes a huge message. A character pair of the UTF-16 text is never split.
QString TrechoParaMensagem(const QString &texto, qsizetype limite = 1024);

// Brazilian telephone number from the digits of the text: (AA)NNNNN-NNNN and
// the like; 12 or more digits are several numbers joined by " / ". The third
// flag is kept for the callers and has no effect.
QString NormalizaTelefone(const QString &texto, bool traco, bool reservado = false);

// State registration check through the outside library. 0 valid, 1 invalid,
// 2 library not loaded, 3 entry point missing, 4 any other answer.
int ValidaIE(const QString &ie, const QString &uf);

// Text after the start marker, cut before the end marker.
QString GetTextBetween(const QString &texto, const QString &inicio, const QString &fim);

// One-line address: "Rua A, 10, Sala 2, Centro - Campinas/SP - CEP: 13010-000".
QString EnderecoCompleto(const QString &endereco, const QString &numero, const QString &complemento,
                         const QString &bairro, const QString &cidade, const QString &uf, const QString &cep);

// SQL literal of a value, to be placed after "=" in a WHERE clause: numbers
// with "." as decimal separator, dates as 'MM/DD/YYYY', texts quoted with
// embedded quotes doubled; empty for any other kind.
QString VariantToStr(const QVariant &valor);

// Alignment: the text cut to the width and filled with the fill text.
QString AlinhaDireita(const QString &texto, int largura, const QString &preenche);
QString AlinhaEsquerda(const QString &texto, int largura, const QString &preenche);
QString AlinhaCentro(const QString &texto, int largura, const QString &preenche);

// Accented letters to plain ones, "&" to "E".
QString RemoveAcento(const QString &texto);
// The receipt printers' narrower set of the same table: only "àâêôûãõáéíóúçü"
// and their capitals become plain letters; every other character stays.
QString RemoveAcentoCupom(const QString &texto);
// City name reduced to plain letters, digits, blanks and hyphens.
QString RemoveEspeciaisCidades(const QString &texto);

// The code with its last digit replaced by the computed EAN/GTIN check digit;
// the caller compares it with the code. Throws rtl::EConvertError on a non-digit.
QString ValidaEAN(const QString &codigo);

// The CPF or CNPJ with its last two characters replaced by the computed check
// digits; the caller compares it with the input.
QString CalculaCnpjCpf(const QString &documento);
// The CPF or CNPJ as people read it: 11 digits as 000.000.000-00, 14 as
// 00.000.000/0000-00 (whatever separators the text had); any other text,
// an empty one included, comes back as it is.
QString FormataCnpjCpf(const QString &documento);

// Date in words: kind 1 "dia cinco (05). do mês de março (03), de dois mil e
// vinte e quatro (2024)", kind 2 the regional long date format.
QString DataExtenso(const QDate &data, int tipo);

// Value in words; with the money flag in reais and centavos.
QString Extenso(double valor, bool moeda);

// Splits a scale label barcode by its mask ("$APPPPPPQQQQQA" and the like) into
// product code, weight flag and price or weight. Throws rtl::EConvertError when
// the value positions do not hold a number.
void GetBarcodeBalanca(const QString &barcode, const QString &mascara, QString &codigo, bool &peso,
                       double &valor);

// Search terms separated by ";" ("--" in front negates one) to a condition of
// LIKE tests on the field expression, literals quoted.
QString Desmembra(const QString &campo, const QString &termos, bool maiusculas);

// Font of a piece of HTML text: face, colour (0xRRGGBB, as QColor::rgb()) and styles.
struct THtmlFont
{
    QString Name;
    uint32_t Color = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

// Text with "&", "<" and ">" escaped, wrapped in FONT and style tags when a font is given.
QString StrToHtml(const QString &texto, const THtmlFont *fonte = nullptr);
// "#RRGGBB" in upper-case hexadecimal; the alpha channel is ignored.
QString ColorToHtml(uint32_t rgb);

// True when every character is a digit (and for an empty text).
bool CheckInteger(const QString &texto);
// Text from the start marker up to and including the first character of the end marker.
QString GetTextInterval(const QString &texto, const QString &inicio, const QString &fim);
// The digits of the text; with the flag also "," and "-".
QString ExtractNumbers(const QString &texto, bool separadores = false);
// Digits and the letters of "ISENTO", so an exempt registration survives.
QString ExtractNumbersFiscal(const QString &texto);
// True when the text equals one element exactly.
bool TextInArray(const QString &texto, const QStringList &lista);
// A new GUID in registry form, "{...}" unless the braces are removed.
QString GetGUID(bool semChaves = false);

namespace vxstring {

// Sorts names as a Brazilian reader expects them in a list: alphabetically,
// without regard to case or accents (Ângela before Bruno, Érica before Zélia).
void sortPortuguese(QStringList &names);
// The order of sortPortuguese: below 0 when a comes first, 0 when equal.
int comparePortuguese(const QString &a, const QString &b);

// The entry point of the state-registration library: registration and UF as
// zero-terminated Windows-1252 texts; 0 valid, 1 invalid.
using ConsisteInscricaoEstadualFn = int (*)(const char *inscricao, const char *uf);

// How ValidaIE reaches the library. The real loader opens a shared library;
// tests install their own.
class TIELibraryLoader
{
  public:
    virtual ~TIELibraryLoader() = default;
    // Opens the library; null when it cannot be loaded.
    virtual void *open(const QString &fileName) = 0;
    // The entry point, or null.
    virtual ConsisteInscricaoEstadualFn entryPoint(void *library, const char *name) = 0;
    virtual void close(void *library) = 0;
};

// The library's file name. A bare name is looked for beside the executable
// first, then in the system's library folders. Default "DllInscE32.so".
QString ieLibraryName();
void setIELibraryName(const QString &fileName);

// Replaces the loader (null restores the real one); returns the previous one.
std::unique_ptr<TIELibraryLoader> setIELibraryLoader(std::unique_ptr<TIELibraryLoader> loader);

} // namespace vxstring
