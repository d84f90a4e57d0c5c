#pragma once
// Fixed-width CNAB records as data. A record layout is a constexpr table of
// fields (1-based inclusive positions, width, kind, source value or constant,
// fill); a static_assert on RegistroValido proves at compile time that the
// fields are contiguous and add up to 240 or 400. The same table writes a
// record (MontarRegistro) and cuts a line back into its values (LerRegistro).
//
// Return lines are read through TLinhaCNAB, which never reads outside the
// line: fields beyond its end are empty, non-numbers read as 0 and invalid
// dates as the empty date.
#include "raduboleto_tipos.h"

#include "platform/rtl/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <span>

struct TCampoCNAB
{
    int Inicio = 1;
    int Tamanho = 0;
    // '9' right-aligned (a number), 'X' left-aligned (a text).
    char Tipo = 'X';
    // Index of the field's value in the record's values; -1 for a constant.
    int Fonte = -1;
    // Constant text, exactly Tamanho characters; nullptr fills the field.
    const char *Fixo = nullptr;
    // Fill character; '\0' means the value is written as given and any other
    // width makes the record invalid (values built by an overridable operation).
    char Preenche = ' ';

    constexpr int Fim() const { return Inicio + Tamanho - 1; }
};

namespace cnab {

// Field builders for the tables.
constexpr TCampoCNAB Num(int inicio, int tamanho, int fonte)
{
    return {inicio, tamanho, '9', fonte, nullptr, '0'};
}
constexpr TCampoCNAB Txt(int inicio, int tamanho, int fonte)
{
    return {inicio, tamanho, 'X', fonte, nullptr, ' '};
}
// Right-aligned and filled with blanks.
constexpr TCampoCNAB NumBrancos(int inicio, int tamanho, int fonte)
{
    return {inicio, tamanho, '9', fonte, nullptr, ' '};
}
// Written as given; the value must have exactly this width.
constexpr TCampoCNAB Exato(int inicio, int tamanho, int fonte)
{
    return {inicio, tamanho, 'X', fonte, nullptr, '\0'};
}
constexpr TCampoCNAB Fixo(int inicio, int tamanho, const char *texto)
{
    return {inicio, tamanho, 'X', -1, texto, ' '};
}
constexpr TCampoCNAB Zeros(int inicio, int tamanho)
{
    return {inicio, tamanho, '9', -1, nullptr, '0'};
}
constexpr TCampoCNAB Brancos(int inicio, int tamanho)
{
    return {inicio, tamanho, 'X', -1, nullptr, ' '};
}

constexpr int TamanhoTexto(const char *s)
{
    int n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

// True when the fields start at 1, follow each other without gap or overlap,
// end at the record's length (240 or 400), constants have their field's width
// and every source index is below `fontes`.
constexpr bool RegistroValido(std::span<const TCampoCNAB> campos, int tamanho, int fontes)
{
    if (tamanho != 240 && tamanho != 400)
        return false;
    int proximo = 1;
    for (const TCampoCNAB &c : campos) {
        if (c.Inicio != proximo || c.Tamanho <= 0)
            return false;
        if (c.Tipo != '9' && c.Tipo != 'X')
            return false;
        if (c.Fixo && (c.Fonte >= 0 || TamanhoTexto(c.Fixo) != c.Tamanho))
            return false;
        if (c.Fonte >= fontes || c.Fonte < -1)
            return false;
        proximo = c.Fim() + 1;
    }
    return proximo == tamanho + 1;
}

// Writes the record. `valores[c.Fonte]` is the value of each sourced field.
// Raises when an exact field receives a value of another width; otherwise the
// result always has the record's full length.
QString MontarRegistro(std::span<const TCampoCNAB> campos, std::span<const QString> valores);

// The values of a line cut by the same table: valores[c.Fonte] gets the
// field's text as it stands in the line (shorter or empty past its end).
void LerRegistro(std::span<const TCampoCNAB> campos, const QString &linha, std::span<QString> valores);

// A record the frame is about to write must have the layout's length.
void ConferirTamanho(qsizetype caracteres, int tamanho, int numeroRegistro);

// Text helpers of the record conventions: numbers right-aligned with zeros,
// texts left-aligned with blanks, a longer value keeps its first characters.
QString ZerosAEsquerda(const QString &texto, int tamanho);
QString BrancosADireita(const QString &texto, int tamanho);
QString NumeroEmDigitos(qint64 numero, int tamanho);
QString SomenteDigitos(const QString &texto);
// An amount in whole cents, halves to even.
qint64 Centavos(rtl::Currency valor);
qint64 Centavos(double valor);

// Accents folded to plain letters and every character outside printable ASCII
// made a blank; backspace, line feed and carriage return are kept.
QString TextoArquivoRemessa(const QString &texto);

// Values of a field cut from a return line. A whole number, or `padrao`
// when the field (trimmed) is not one.
qint64 Inteiro(const QString &campo, qint64 padrao = 0);
// An amount written in cents; 0 when the field is not a number.
rtl::Currency Valor(const QString &campo);
// A date written ddmmyy or ddmmyyyy; the empty date when zero, short, not a
// number or not a valid date.
QDate Data(const QString &campo);

// Date of "dd/mm/yy" or "dd/mm/yyyy"; anything else gives the empty date. Two-
// digit years fall within the 100 years that begin 50 years before this one.
QDate DataDeTexto(const QString &texto);

} // namespace cnab

// One line of a return file, read by 1-based positions.
class TLinhaCNAB
{
  public:
    explicit TLinhaCNAB(const QString &linha) : m_linha(linha) {}

    const QString &Linha() const { return m_linha; }
    // The characters from `inicio`, at most `tamanho`; empty past the end.
    QString Texto(int inicio, int tamanho) const;
    QString Aparado(int inicio, int tamanho) const;
    QChar Caractere(int posicao) const;
    // The field as a whole number; `padrao` when it is not one.
    qint64 Inteiro(int inicio, int tamanho, qint64 padrao = 0) const;
    // An amount written in cents; 0 when the field is not a number.
    rtl::Currency Valor(int inicio, int tamanho) const;
    // A date written ddmmyy (6) or ddmmyyyy (8); the empty date when zero,
    // not a number or not a valid date.
    QDate Data(int inicio, int tamanho) const;

  private:
    QString m_linha;
};

// Code tables of a bank: occurrence code to type, and code to text (reasons
// of rejection, liquidation forms). Lookups never fail; they answer a default.
struct TCodigoOcorrenciaCNAB
{
    int Codigo;
    TRADuTipoOcorrencia Tipo;
};

struct TTextoCodigoCNAB
{
    const char *Codigo; // as in the file, e.g. "03" or "A1"
    const char *Texto;  // UTF-8
};

namespace cnab {

TRADuTipoOcorrencia OcorrenciaDoCodigo(std::span<const TCodigoOcorrenciaCNAB> tabela, int codigo,
                                       TRADuTipoOcorrencia padrao);
// The code of a type as `digitos` digits; empty when the table lacks it.
QString CodigoDaOcorrencia(std::span<const TCodigoOcorrenciaCNAB> tabela, TRADuTipoOcorrencia tipo,
                           int digitos);
QString TextoDoCodigo(std::span<const TTextoCodigoCNAB> tabela, const QString &codigo,
                      const QString &padrao = QString());

} // namespace cnab
