/*
 * Builds, checks and takes apart the 44-digit access key of Brazilian electronic fiscal documents,
 * and adds the field checks, formatting, XML text handling and municipality lookups that go with
 * it. A key is put together from fields of fixed width and closed with a modulo-11 digit; the
 * Extrair functions read it back by position, so a changed width must be changed on both sides.
 * ValidarChave ties the two halves together: it recomputes the digit, then extracts and checks the
 * state, the month and the issuer. The XML routines search plain text and never build a tree. The
 * state held here between calls is the shared municipality lookup near the end, whose cache folder
 * is set again on each load.
 */
#include "radudfeutil.h"

#include "checkdigit.h"
#include "cp1252.h"
#include "deririzo.h"
#include "dfeinscricao.h"
#include "dfepaises.h"
#include "dfeutil.h"
#include "radudfeexception.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <memory>

using dfeutil::SoDigitos;
using dfeutil::SomenteDigitos;

namespace {

// Compared as text with the code already zero-padded to eight digits, so entries need exactly that
// width. They are the ten repeated digits and the ten ascending runs, which wrap from 9 to 0.
constexpr std::array<const char *, 20> kCodigosProibidos8 = {
    "00000000", "11111111", "22222222", "33333333", "44444444", "55555555", "66666666",
    "77777777", "88888888", "99999999", "12345678", "23456789", "34567890", "45678901",
    "56789012", "67890123", "78901234", "89012345", "90123456", "01234567"};
constexpr std::array<const char *, 20> kCodigosProibidos7 = {
    "0000000", "1111111", "2222222", "3333333", "4444444", "5555555", "6666666",
    "7777777", "8888888", "9999999", "1234567", "2345678", "3456789", "4567890",
    "5678901", "6789012", "7890123", "8901234", "9012345", "0123456"};

// A dot stands on both sides of each abbreviation, including the first and the last, because
// ValidarUF searches for the abbreviation together with its two dots. A new entry must keep both.
constexpr const char *kUFs =
    ".AC.AL.AP.AM.BA.CE.DF.ES.GO.MA.MT.MS.MG.PA.PB.PR.PE.PI.RJ.RN.RS.RO.RR.SC.SP.SE.TO.EX.";
// Searched by value only, so the order carries no meaning for the lookup.
constexpr std::array<int, 29> kCodigosUF = {12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15, 25,
                                            41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17, 90, 91};

// Municipality codes whose check digit does not follow the rule.
constexpr std::array<int, 9> kMunicipiosExcecao = {2201919, 2202251, 2201988, 2611533, 3117836,
                                                   3152131, 4305871, 5203939, 5203962};

// Service-list items as ranges [first, last].
constexpr std::array<std::array<int, 2>, 42> kListaServicos = {
    {{101, 108},   {201, 201},   {302, 305},   {401, 423},   {501, 509},   {601, 605},   {701, 713},
     {716, 722},   {801, 802},   {901, 903},   {1001, 1010}, {1101, 1104}, {1201, 1217}, {1302, 1305},
     {1401, 1413}, {1501, 1518}, {1601, 1601}, {1701, 1706}, {1708, 1724}, {1801, 1801}, {1901, 1901},
     {2001, 2003}, {2101, 2101}, {2201, 2201}, {2301, 2301}, {2401, 2401}, {2501, 2504}, {2601, 2601},
     {2701, 2701}, {2801, 2801}, {2901, 2901}, {3001, 3001}, {3101, 3101}, {3201, 3201}, {3301, 3301},
     {3401, 3401}, {3501, 3501}, {3601, 3601}, {3701, 3701}, {3801, 3801}, {3901, 3901}, {4001, 4001}}};

// Runs at compile time for the assertion below: an edit of the ranges that changes the total stops
// the build. Both ends count, so {302, 305} adds 4.
constexpr int contarServicos()
{
    int n = 0;
    for (const auto &r : kListaServicos)
        n += r[1] - r[0] + 1;
    return n;
}
static_assert(contarServicos() == 193, "the service list holds 193 items");

// Zero-padded on the left to `largura`; a longer text keeps its leftmost characters.
QString ajustar(const QString &s, int largura)
{
    // The cut keeps the field width fixed, which the key layout depends on: one character too many
    // would shift every later field.
    if (s.size() >= largura)
        return s.left(largura);
    return QString(largura - s.size(), QLatin1Char('0')) + s;
}

// Meant for values that are not negative; a minus sign would be treated as one more character and
// end up inside the padding.
QString ajustar(qint64 v, int largura)
{
    return ajustar(QString::number(v), largura);
}

// Empty text, text that is not a number and values beyond the range of int all give 0, so callers
// can slice a short key without checking its length first.
int inteiro(const QString &s)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : 0;
}

int doisDigitosAno()
{
    return QDate::currentDate().year() % 100;
}

} // namespace

// Characters other than 0 to 9 are dropped before the weights are applied, so a separator does not
// use up a weight.
int Modulo11(const QString &numero, int pesoMin, int pesoMax)
{
    QString digitos;
    for (const QChar c : numero)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    return rtl::Modulo11(digitos, pesoMin, pesoMax);
}

// Unlike Modulo11 this filters nothing: each character is turned into a number as it is, so the
// caller must pass digits only. For "1234567" the sum from the right is 21+6+15+4+9+2+3 = 60 and
// the digit is 0, which makes "12345670" a valid code.
int Modulo10GTIN(const QString &numero)
{
    int soma = 0;
    int peso = 3;
    for (qsizetype i = numero.size() - 1; i >= 0; --i) {
        soma += (numero.at(i).unicode() - '0') * peso;
        peso = peso == 3 ? 1 : 3;
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return (10 - soma % 10) % 10;
}

// ---- Access key --------------------------------------------------------------

QString GerarChaveAcesso(int AUF, const QString &ACNPJCPF, int ASerie, const QDateTime &ADataEmissao,
                         int ANumero, int ATpEmi, int ACodigo, int AModelo, int ASiteAutorizador)
{
    // 0 and -1 both ask for a drawn code; -2 and below keep the code 0, which
    // is how a document read back with its own key is written again.
    if (ACodigo == 0 || ACodigo == -1)
        ACodigo = GerarCodigoDFe(ANumero, 8);
    else if (ACodigo <= -2)
        ACodigo = 0;

    // An invalid date falls back to 30 December 1899, so the key then carries "9912" as year and
    // month.
    const QDate data = ADataEmissao.isValid() ? ADataEmissao.date() : QDate(1899, 12, 30);
    // Offsets from 0: state 0-1, year and month 2-5, issuer 6-19, model 20-21, series 22-24,
    // number 25-33, emission type 34, code 35-42, check digit 43. The widths before the digit add
    // up to 43, the length GerarDigito demands.
    QString chave;
    chave.reserve(44);
    chave += ajustar(AUF, 2);
    chave += ajustar(data.year() % 100, 2);
    chave += ajustar(data.month(), 2);
    // An 11-digit CPF gets three leading zeros here, which is why ExtrairCNPJCPFChaveAcesso reads
    // a CPF from offset 9 instead of 6.
    chave += ajustar(SomenteDigitos(ACNPJCPF), 14);
    chave += ajustar(AModelo, 2);
    chave += ajustar(ASerie, 3);
    chave += ajustar(ANumero, 9);
    chave += ajustar(ATpEmi, 1);
    // The site digit takes the first of the eight code positions, so both branches add eight
    // characters and the check digit stays at offset 43.
    if (ASiteAutorizador == -1) {
        chave += ajustar(ACodigo, 8);
    } else {
        chave += ajustar(ASiteAutorizador, 1);
        chave += ajustar(ACodigo, 7);
    }
    int digito = 0;
    GerarDigito(digito, chave);
    return chave + QString::number(digito);
}

// Draws until ValidarCodigoDFe accepts the result. For 8 digits the values run from 0 to 99999998.
// ADigitos must stay at 9 or below for the result to fit an int.
int GerarCodigoDFe(int ANumero, int ADigitos)
{
    qint64 limite = 1;
    for (int i = 0; i < ADigitos; ++i)
        limite *= 10;
    limite -= 1; // the number written with ADigitos nines, exclusive
    // With ADigitos of 0 or less there is no range to draw from.
    if (limite < 1)
        return 0;
    // Ends quickly for 8 digits: at most 21 values are refused, the listed ones and the document
    // number itself.
    for (;;) {
        const int codigo = static_cast<int>(QRandomGenerator::global()->bounded(limite));
        if (ValidarCodigoDFe(codigo, ANumero, ADigitos))
            return codigo;
    }
}

// A code equal to the document number is refused at any width; the lists of forbidden codes apply
// to widths 8 and 7 only.
bool ValidarCodigoDFe(int ACodigo, int ANumero, int ADigitos)
{
    if (ACodigo == ANumero)
        return false;
    // Without the padding, codes with leading zeros would slip past the lists: 1234567 becomes
    // "01234567", which is listed for width 8.
    const QString texto = QString::number(ACodigo).rightJustified(ADigitos, QLatin1Char('0'));
    if (ADigitos == 8)
        return std::none_of(kCodigosProibidos8.begin(), kCodigosProibidos8.end(),
                            [&](const char *c) { return texto == QLatin1String(c); });
    if (ADigitos == 7)
        return std::none_of(kCodigosProibidos7.begin(), kCodigosProibidos7.end(),
                            [&](const char *c) { return texto == QLatin1String(c); });
    return true;
}

bool GerarDigito(int &ADigito, const QString &AChave)
{
    const QString d = SomenteDigitos(AChave);
    // ADigito is left untouched on failure, so the caller's starting value survives.
    if (d.size() != 43)
        return false;
    // The weights 2 to 9 cycle from the rightmost digit, starting again every eight digits across
    // the 43.
    ADigito = Modulo11(d, 2, 9);
    return true;
}

// The tests go from length and check digit to state code, month and finally the issuer's own check
// digits. Separators are ignored, as all of them work on the stripped digits.
bool ValidarChave(const QString &AChave)
{
    const QString d = SomenteDigitos(AChave);
    if (d.size() != 44)
        return false;
    int digito = -1;
    if (!GerarDigito(digito, d.left(43)) || digito != d.at(43).unicode() - '0')
        return false;
    if (!ValidarCodigoUF(inteiro(d.left(2))) || !ValidarAAMM(d.mid(2, 4)))
        return false;
    // Passes the stripped digits, not AChave, because the model is read by position without any
    // filtering. The length of the result tells a CPF from a CNPJ.
    const QString emitente = ExtrairCNPJCPFChaveAcesso(d);
    return emitente.size() == 11 ? ValidarCPF(emitente) : ValidarCNPJ(emitente);
}

QString ExtrairModeloChaveAcesso(const QString &AChave)
{
    // Slices the text as it stands, unlike the other extractors, so the key must come as bare
    // digits for offset 20 to be right.
    return AChave.mid(20, 2);
}

int ExtrairUFChaveAcesso(const QString &AChave)
{
    return inteiro(SomenteDigitos(AChave).left(2));
}

int ExtrairSerieChaveAcesso(const QString &AChave)
{
    const QString d = SomenteDigitos(AChave);
    // Model 59 has a longer field here: nine digits at 22-30 instead of three at 22-24.
    if (d.mid(20, 2) == QLatin1String("59"))
        return inteiro(d.mid(22, 9));
    return inteiro(d.mid(22, 3));
}

int ExtrairCodigoChaveAcesso(const QString &AChave)
{
    const QString d = SomenteDigitos(AChave);
    const QString modelo = d.mid(20, 2);
    // Each form ends at offset 42, just before the check digit; only the start differs. Model 59
    // has six digits, and models 62, 66 and 99 have seven, because offset 35 holds the site digit
    // there.
    if (modelo == QLatin1String("59"))
        return inteiro(d.mid(37, 6));
    if (modelo == QLatin1String("62") || modelo == QLatin1String("66") || modelo == QLatin1String("99"))
        return inteiro(d.mid(36, 7));
    return inteiro(d.mid(35, 8));
}

int ExtrairTipoEmissaoChaveAcesso(const QString &AChave)
{
    const QString d = SomenteDigitos(AChave);
    // Model 59 has no emission type: offset 34 falls between its series (22-30) and its code
    // (37-42), so reading it would return a digit of another field.
    if (d.mid(20, 2) == QLatin1String("59"))
        return 0;
    return inteiro(d.mid(34, 1));
}

int ExtrairDigitoChaveAcesso(const QString &AChave)
{
    // Takes the last digit present, whatever the length; a text without digits gives 0.
    return inteiro(SomenteDigitos(AChave).right(1));
}

// The key does not say which kind of issuer it carries, so the model, emission type and series
// decide. A wrong choice here makes ValidarChave check the wrong digits.
QString ExtrairCNPJCPFChaveAcesso(const QString &AChave)
{
    const QString d = SomenteDigitos(AChave);
    const QString modelo = ExtrairModeloChaveAcesso(AChave);
    const int tpEmis = ExtrairTipoEmissaoChaveAcesso(AChave);
    const int serie = ExtrairSerieChaveAcesso(AChave);
    bool cpf = false;
    // For models 55 and 65 with emission type 3, the fifth digit of the number field (offset 29)
    // marks a CPF when it is 2. With other types the series decides: 920 means a CPF, 1 means a
    // CNPJ.
    if (modelo == QLatin1String("55") || modelo == QLatin1String("65"))
        cpf = tpEmis == 3 ? d.mid(29, 1) == QLatin1String("2") : serie >= 910 && serie <= 969;
    else if (modelo == QLatin1String("57"))
        cpf = tpEmis == 3;
    else if (modelo == QLatin1String("58"))
        cpf = serie >= 920 && serie <= 969;
    return cpf ? d.mid(9, 11) : d.mid(6, 14);
}

// ---- Formatting --------------------------------------------------------------

QString FormatarChaveAcesso(const QString &AChave)
{
    const QString d = SomenteDigitos(AChave);
    QString out;
    out.reserve(d.size() + d.size() / 4);
    // Full key: eleven groups of four with ten blanks, 54 characters. A last group may be shorter
    // when the digits are not a multiple of four.
    for (qsizetype i = 0; i < d.size(); i += 4) {
        if (i > 0)
            out += QLatin1Char(' ');
        out += d.mid(i, 4);
    }
    return out;
}

QString FormatarNumeroDocumentoFiscal(const QString &ANumero)
{
    // "1234" becomes "000001234" and then "000.001.234". Beyond nine characters the rightmost ones
    // are lost.
    const QString n = ajustar(ANumero.trimmed(), 9);
    return n.left(3) + QLatin1Char('.') + n.mid(3, 3) + QLatin1Char('.') + n.mid(6, 3);
}

QString AjustarNumeroLogradouro(bool AAjustar, const QString &ANumero)
{
    const QString n = ANumero.trimmed();
    // Pads only pure numbers of one or two digits to three, so "7" gives "007" and "12" gives
    // "012", while "12A" is only trimmed.
    if (AAjustar && SoDigitos(n)) {
        if (n.size() == 1)
            return QStringLiteral("00") + n;
        if (n.size() == 2)
            return QStringLiteral("0") + n;
    }
    return n;
}

// ---- Validations -------------------------------------------------------------

bool ValidarUF(const QString &AUF)
{
    // The search below accepts any piece of the list that lies between dots, so without the length
    // test "AC.AL" would match. The comparison is case-sensitive: "sp" is refused.
    if (AUF.size() != 2 || AUF.contains(QLatin1Char('.')))
        return false;
    return QLatin1String(kUFs).contains(QLatin1Char('.') + AUF + QLatin1Char('.'));
}

bool ValidarCodigoUF(int ACodigo)
{
    return std::find(kCodigosUF.begin(), kCodigosUF.end(), ACodigo) != kCodigosUF.end();
}

bool ValidarAAMM(const QString &AAAMM)
{
    if (AAAMM.size() != 4 || !SoDigitos(AAAMM))
        return false;
    // Only the month is limited; any two digits pass as the year.
    const int mes = AAAMM.mid(2, 2).toInt();
    return mes >= 1 && mes <= 12;
}

bool ValidarCNPJ(const QString &ACNPJ)
{
    const QString d = SomenteDigitos(ACNPJ);
    // The same routine checks both kinds of number, so the length test is what keeps a CPF from
    // passing as a CNPJ.
    return d.size() == 14 && rtl::ConfereCnpjCpf(d);
}

bool ValidarCPF(const QString &ACPF)
{
    const QString d = SomenteDigitos(ACPF);
    return d.size() == 11 && rtl::ConfereCnpjCpf(d);
}

bool ValidarCNPJouCPF(const QString &ADocumento)
{
    // Anything of up to 11 digits goes to the CPF check, whose own length test refuses the shorter
    // ones.
    return SomenteDigitos(ADocumento).size() > 11 ? ValidarCNPJ(ADocumento) : ValidarCPF(ADocumento);
}

QString ValidarGTIN(const QString &AGTIN)
{
    const QString g = AGTIN.trimmed();
    const bool tamanho = g.size() == 8 || g.size() == 12 || g.size() == 13 || g.size() == 14;
    // The order matters: the length test comes first, so back() is never called on an empty text,
    // and the digit test comes before Modulo10GTIN, which needs digits only.
    if (!tamanho || !SoDigitos(g) || Modulo10GTIN(g.left(g.size() - 1)) != g.back().unicode() - '0')
        return QStringLiteral("Código GTIN inválido.");
    return QString();
}

bool ValidarIE(const QString &AIE, const QString &AUF)
{
    return dfeinscricao::ValidarInscricaoEstadual(AIE, AUF);
}

bool ValidarMunicipio(int AMunicipio)
{
    // Accepted before the rules below, which would refuse it because 99 is not a state code.
    if (AMunicipio == 9999999)
        return true;
    const QString c = QString::number(AMunicipio);
    if (c.size() >= 6) {
        const int inicio = c.left(6).toInt();
        const bool listado = std::any_of(kMunicipiosExcecao.begin(), kMunicipiosExcecao.end(),
                                         [&](int m) { return m / 10 == inicio; });
        // A match on the first six digits means the whole code must be the listed one. 2201919
        // passes, while 2201911, the digit the general rule would compute, is refused.
        if (listado)
            return std::find(kMunicipiosExcecao.begin(), kMunicipiosExcecao.end(), AMunicipio) !=
                   kMunicipiosExcecao.end();
    }
    // Requires seven digits, a known state in the first two and something other than "0000" in the
    // next four.
    if (c.size() != 7 || !ValidarCodigoUF(c.left(2).toInt()) || c.mid(2, 4) == QLatin1String("0000"))
        return false;
    // Products of two digits are reduced to their digit sum, and the weight 0 leaves the check
    // digit out. For 3550308: 3+1+5+0+3+0 = 12, remainder 2, expected digit 8, which matches the
    // last one.
    static constexpr int pesos[7] = {1, 2, 1, 2, 1, 2, 0};
    int soma = 0;
    for (int i = 0; i < 7; ++i) {
        const int p = (c.at(i).unicode() - '0') * pesos[i];
        soma += p / 10 + p % 10;
    }
    const int r = soma % 10;
    const int esperado = r == 0 ? 0 : 10 - r;
    return esperado == c.at(6).unicode() - '0';
}

int ValidarCodigoPais(int ACodigo)
{
    // Padded to four digits and cut to the last four, so 132 is handled as "0132" and the indexes
    // below always exist.
    const QString codigo = QString(4, QLatin1Char('0')).append(QString::number(ACodigo)).right(4);
    if (CodigoPaisListado(codigo.toInt()))
        return 1;
    const int d1 = codigo.at(0).unicode() - '0', d2 = codigo.at(1).unicode() - '0';
    const int d3 = codigo.at(2).unicode() - '0', d4 = codigo.at(3).unicode() - '0';
    // For 1058 the sum is 4+0+10 = 14, the remainder 3 and the digit 11-3 = 8, so it matches.
    const int s = 4 * d1 + 3 * d2 + 2 * d3;
    if (s % 11 < 2 && d4 == 0)
        return 0;
    // A remainder of 0 or 1 gives 11 or 10 here, which no single digit equals, so those codes pass
    // only through the test above.
    return 11 - s % 11 == d4 ? 0 : -1;
}

bool ValidarMod(int AModelo, double AVersao)
{
    // Model 2 exists only from version 4 on; earlier versions accept model 1 alone.
    if (AVersao >= 4)
        return AModelo == 1 || AModelo == 2;
    return AModelo == 1;
}

bool ValidarListaServicos(int ACodigo)
{
    // Both ends of a range are included, and gaps between ranges are refused: 1706 and 1708 pass,
    // 1707 does not.
    return std::any_of(kListaServicos.begin(), kListaServicos.end(),
                       [&](const auto &r) { return ACodigo >= r[0] && ACodigo <= r[1]; });
}

bool ValidarISUF(const QString &AISUF)
{
    // The registration's first nine digits: eight weighted 9 down to 2, then
    // the check digit, which stays out of the sum. Separators are skipped.
    const QString d = SomenteDigitos(AISUF);
    if (d.size() < 9)
        return false;
    int soma = 0;
    for (int i = 0; i < 8; ++i)
        soma += (d.at(i).unicode() - '0') * (9 - i);
    // Remainders of 0 and 1 give 11 and 10, and both are written as 0.
    int digito = 11 - soma % 11;
    if (digito > 9)
        digito = 0;
    return digito == d.at(8).unicode() - '0';
}

bool ValidarNumeroRE(const QString &ANumero)
{
    // An empty number and twelve zeros are accepted without further checks. Anything else is
    // tested as typed, so separators make it invalid.
    if (ANumero.isEmpty() || ANumero == QLatin1String("000000000000"))
        return true;
    if (ANumero.size() != 12 || !SoDigitos(ANumero))
        return false;
    const int ano = ANumero.left(2).toInt();
    // The year may differ from the current one by one at most, so the result for the same number
    // changes as time passes.
    const int atual = doisDigitosAno();
    if (ano < atual - 1 || ano > atual + 1)
        return false;
    // Three digits cannot exceed 999, so in effect this refuses only "000".
    const int seq = ANumero.mid(9, 3).toInt();
    return seq >= 1 && seq <= 999;
}

bool ValidarDrawback(const QString &ANumero)
{
    QString d = SomenteDigitos(ANumero);
    // The 11-digit form has two more digits in front; dropping them brings year and check digit to
    // the places of the 9-digit form, as in 20240012345 to 240012345. The dropped digits are not
    // checked.
    if (d.size() == 11)
        d = d.mid(2, 9);
    if (d.size() != 9)
        return false;
    const int ano = d.left(2).toInt();
    const int atual = doisDigitosAno();
    // Accepts two years on either side of the current one.
    if (ano < atual - 2 || ano > atual + 2)
        return false;
    // Eight digits take the weights 2 to 9 exactly once each.
    return Modulo11(d.left(8), 2, 9) == d.at(8).unicode() - '0';
}

bool ValidarRECOPI(const QString &ANumero)
{
    const QString d = SomenteDigitos(ANumero);
    if (d.size() != 20)
        return false;
    // Two check digits in a row: the second is computed over 19 digits, the first check digit
    // included. The upper weight equals the number of digits, so no weight repeats.
    return Modulo11(d.left(18), 1, 18) == d.at(18).unicode() - '0' &&
           Modulo11(d.left(19), 1, 19) == d.at(19).unicode() - '0';
}

bool ValidarNVE(const QString &ANVE)
{
    if (ANVE.size() != 6)
        return false;
    auto letra = [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    };
    // Two letters of either case, then four digits. The length test above makes the fixed
    // positions valid.
    return letra(ANVE.at(0)) && letra(ANVE.at(1)) && SoDigitos(ANVE.mid(2));
}

// ---- Other -------------------------------------------------------------------

QString CalcularHashCSRT(const QString &ACSRT, const QString &AChave)
{
    const QByteArray dados = rtl::toCp1252(ACSRT + AChave);
    // The Base64 is taken from the 20 raw digest bytes, not from their hexadecimal text, so the
    // result has 28 characters.
    return QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Sha1).toBase64());
}

// Tries two ways in turn. An element whose first attribute is xmlns is copied with its tag
// unchanged; otherwise the first element of that name is given a new opening tag with ANameSpace.
// The XML declaration is put in front when the text has one, and an empty result means no complete
// element was found.
QString ObterDFeXML(const QString &AXML, const QString &ANomeDFe, const QString &ANameSpace)
{
    QString declaracao;
    const qsizetype ini = AXML.indexOf(QLatin1String("<?"));
    if (ini >= 0) {
        const qsizetype fim = AXML.indexOf(QLatin1String("?>"), ini);
        if (fim >= 0)
            declaracao = AXML.mid(ini, fim + 2 - ini);
    }

    const QString abre = QLatin1Char('<') + ANomeDFe + QLatin1String(" xmlns");
    const QString fecha = QLatin1String("</") + ANomeDFe + QLatin1Char('>');
    qsizetype a = AXML.indexOf(abre);
    if (a >= 0) {
        // Without a closing tag in exactly this case the search falls through to the second way,
        // which ignores case.
        const qsizetype f = AXML.indexOf(fecha, a + abre.size());
        if (f >= 0) {
            // Built in one buffer: a document may be tens of megabytes.
            QString r;
            r.reserve(declaracao.size() + f + fecha.size() - a);
            r.append(declaracao).append(abre);
            r.append(QStringView(AXML).mid(a + abre.size(), f - a - abre.size())).append(fecha);
            return r;
        }
    }

    // No element with its own namespace: wrap the content of the first one.
    const QString inicio = QLatin1Char('<') + ANomeDFe;
    // Skips longer names that only begin like the one wanted: since case is ignored, "<nfeProc"
    // also matches "<NFe", and the character after the name tells them apart.
    for (a = AXML.indexOf(inicio, 0, Qt::CaseInsensitive); a >= 0;
         a = AXML.indexOf(inicio, a + 1, Qt::CaseInsensitive)) {
        const QChar seguinte = a + inicio.size() < AXML.size() ? AXML.at(a + inicio.size()) : QChar();
        if (seguinte == QLatin1Char('>') || seguinte == QLatin1Char(' ') || seguinte == QLatin1Char('/'))
            break;
    }
    if (a < 0)
        return QString();
    // Everything up to the ">" belongs to the old opening tag, whose attributes are dropped along
    // with it.
    const qsizetype conteudo = AXML.indexOf(QLatin1Char('>'), a);
    const qsizetype f = AXML.indexOf(fecha, conteudo, Qt::CaseInsensitive);
    if (conteudo < 0 || f < 0)
        return QString();
    return declaracao + QLatin1Char('<') + ANomeDFe + QLatin1String(" xmlns=\"") + ANameSpace +
           QLatin1String("\">") + AXML.mid(conteudo + 1, f - conteudo - 1) + fecha;
}

bool XmlEstaAssinado(const QString &AXML)
{
    // Only looks for the text of an opening tag; it does not verify a signature.
    return AXML.contains(QLatin1String("<signature"), Qt::CaseInsensitive);
}

namespace {

// Where the opening tag "<" + nome stands in the text (the name followed by a
// blank, ">" or "/"), or -1.
qsizetype aberturaDeElementoDFe(QStringView texto, QStringView nome)
{
    const QString abre = QLatin1Char('<') + nome.toString();
    for (qsizetype p = texto.indexOf(abre); p >= 0; p = texto.indexOf(abre, p + 1)) {
        const qsizetype depois = p + abre.size();
        // The text ends right after the name, so the tag is incomplete and no later match can
        // exist.
        if (depois >= texto.size())
            return -1;
        const QChar c = texto.at(depois);
        if (c.isSpace() || c == QLatin1Char('>') || c == QLatin1Char('/'))
            return p;
    }
    return -1;
}

} // namespace

// The two callbacks run only when their value is needed: a name that already carries a folder
// returns before APastaPadrao is asked.
QString NomeArquivoCompletoDFe(QString ANome, QString APasta, const std::function<QString()> &ANomePadrao,
                               const std::function<QString()> &APastaPadrao)
{
    if (ANome.isEmpty())
        ANome = ANomePadrao();
    if (ANome.contains(QLatin1Char('/')))
        return ANome;
    if (APasta.isEmpty())
        APasta = APastaPadrao();
    else if (!APasta.endsWith(QLatin1Char('/')))
        APasta += QLatin1Char('/');
    return APasta + ANome;
}

void SepararNomeEPastaDFe(const QString &APathNomeArquivo, QString &ANome, QString &APasta)
{
    ANome.clear();
    APasta.clear();
    if (APathNomeArquivo.isEmpty())
        return;
    const QFileInfo info(APathNomeArquivo);
    ANome = info.fileName();
    // For a bare file name QFileInfo::path() returns ".", so the test keeps the folder empty
    // instead.
    if (APathNomeArquivo.contains(QLatin1Char('/')))
        APasta = info.path();
}

void ParaCadaDocumentoDFe(const QString &ATexto, const QString &AElemento, const QStringList &AEnvelopes,
                          const std::function<void(const QString &Documento)> &Fazer)
{
    const QString fimElemento = QLatin1String("</") + AElemento + QLatin1Char('>');
    const QStringView texto(ATexto);
    // Every search runs from where the last document ended and an envelope
    // or a start is looked for only before the next closing tag, so a text
    // of many documents is read once.
    qsizetype inicio = 0;
    qsizetype p = ATexto.indexOf(fimElemento);
    while (p >= 0) {
        // With "<NFe>a</NFe>", a line break and "<NFe>b</NFe>", the first cut falls at 12. The
        // second view starts there, finds its opening tag at 1, and the document handed over runs
        // from 13 to 25.
        const QStringView antesDoFim = texto.sliced(inicio, p - inicio);
        // The next document starts at the first declaration or opening tag;
        // without either the text up to the closing tag is handed over as is.
        qsizetype comeco = -1;
        const auto considerar = [&comeco](qsizetype pos) {
            if (pos >= 0 && (comeco < 0 || pos < comeco))
                comeco = pos;
        };
        considerar(antesDoFim.indexOf(QLatin1String("<?xml")));
        considerar(aberturaDeElementoDFe(antesDoFim, AElemento));
        qsizetype corte = p + fimElemento.size();
        // The order of the list matters: the first envelope found open decides. All that lies
        // inside it goes out in one call, even when it holds several elements.
        for (const QString &envelope : AEnvelopes) {
            const qsizetype abre = aberturaDeElementoDFe(antesDoFim, envelope);
            if (abre < 0)
                continue;
            considerar(abre);
            // Searched from the document's closing tag, since the envelope closes after it. If it
            // never closes, the cut stays right after the document.
            const qsizetype fim = ATexto.indexOf(QLatin1String("</") + envelope + QLatin1Char('>'), p);
            if (fim >= 0)
                corte = fim + envelope.size() + 3;
            break;
        }
        // Both 0 and -1 leave the start where it is.
        if (comeco > 0)
            inicio += comeco;
        // A text of one document hands over its own text, shared, not a copy.
        Fazer(inicio == 0 && corte == ATexto.size() ? ATexto : ATexto.sliced(inicio, corte - inicio));
        // The cut always lies beyond the closing tag just handled, so each round moves forward and
        // the loop ends.
        inicio = corte;
        p = ATexto.indexOf(fimElemento, inicio);
    }
}

// A missing attribute gives an empty text, while an attribute without its double quotes raises an
// exception. A document element that is not found makes the search start at the beginning of the
// text.
QString ExtrairURI(const QString &AXML, const QString &ADocElement, const QString &AIdAttr)
{
    const QString idAttr = AIdAttr.isEmpty() ? QStringLiteral("Id") : AIdAttr;
    qsizetype inicio = 0;
    if (!ADocElement.isEmpty()) {
        inicio = AXML.indexOf(QLatin1Char('<') + ADocElement);
        if (inicio < 0)
            inicio = 0;
    }
    const qsizetype attr = AXML.indexOf(idAttr + QLatin1Char('='), inicio);
    if (attr < 0)
        return QString();
    const qsizetype abre = AXML.indexOf(QLatin1Char('"'), attr + 2);
    if (abre < 0)
        throw VOVUrURaZazerurar(QStringLiteral("Não encontrei inicio do URI: aspas inicial"));
    const qsizetype fecha = AXML.indexOf(QLatin1Char('"'), abre + 1);
    if (fecha < 0)
        throw VOVUrURaZazerurar(QStringLiteral("Não encontrei inicio do URI: aspas final"));
    return AXML.mid(abre + 1, fecha - abre - 1);
}

// Produces a template: digest, signature value and certificate are left as empty elements for the
// signing step to fill in.
QString GerarElementoAssinatura(const QString &AURI, bool AAddX509Data, const QString &AIdSignature,
                                TSSLDgst ADigest, const QString &AIdSignatureValue)
{
    QString metodo, digest;
    switch (ADigest) {
    case dgstSHA256:
        metodo = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256");
        digest = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha256");
        break;
    case dgstSHA512:
        metodo = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha512");
        digest = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha512");
        break;
    // Every digest other than SHA-256 and SHA-512 ends up as SHA-1 here, with no error.
    default:
        metodo = QStringLiteral("http://www.w3.org/2000/09/xmldsig#rsa-sha1");
        digest = QStringLiteral("http://www.w3.org/2000/09/xmldsig#sha1");
        break;
    }
    const QString c14n = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    QString s;
    // AIdSignature is pasted straight after the quote, so it must be a whole attribute with its
    // leading blank, such as " Id=\"x\"", or empty. AIdSignatureValue follows the same rule
    // further down.
    s += QLatin1String("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"") + AIdSignature +
         QLatin1Char('>');
    s += QLatin1String("<SignedInfo>");
    s += QLatin1String("<CanonicalizationMethod Algorithm=\"") + c14n + QLatin1String("\" />");
    s += QLatin1String("<SignatureMethod Algorithm=\"") + metodo + QLatin1String("\" />");
    // An empty URI stands for the whole document in XML signatures; otherwise "#" points to the
    // element with that identifier.
    s += QLatin1String("<Reference URI=\"") + (AURI.isEmpty() ? QString() : QLatin1Char('#') + AURI) +
         QLatin1String("\">");
    s += QLatin1String("<Transforms>");
    // Takes the signature element out of the digested content; without it the digest would cover
    // the very element that has to hold it.
    s += QLatin1String("<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />");
    s += QLatin1String("<Transform Algorithm=\"") + c14n + QLatin1String("\" />");
    s += QLatin1String("</Transforms>");
    s += QLatin1String("<DigestMethod Algorithm=\"") + digest + QLatin1String("\" />");
    s += QLatin1String("<DigestValue></DigestValue>");
    s += QLatin1String("</Reference>");
    s += QLatin1String("</SignedInfo>");
    s += QLatin1String("<SignatureValue") + AIdSignatureValue + QLatin1String("></SignatureValue>");
    s += QLatin1String("<KeyInfo>");
    if (AAddX509Data)
        s += QLatin1String("<X509Data><X509Certificate></X509Certificate></X509Data>");
    s += QLatin1String("</KeyInfo>");
    s += QLatin1String("</Signature>");
    return s;
}

// ---- Municipalities ----------------------------------------------------------

namespace {

// The pointer stays owned here, so callers must not delete it.
TDERiRIZO *ibgeCompartilhado()
{
    // Created on first use, freed when the program ends.
    static const std::unique_ptr<TDERiRIZO> instancia = std::make_unique<TDERiRIZO>();
    return instancia.get();
}

QString pastaOuPrograma(const QString &APasta)
{
    // Treats a folder of blanks like an empty one, which CarregarIBGE alone would take literally.
    return APasta.trimmed().isEmpty() ? QCoreApplication::applicationDirPath() : APasta;
}

} // namespace

// Every caller gets the same object, so loading with another folder also changes it for holders of
// an earlier pointer.
TDERiRIZO *CarregarIBGE(const QString &APasta)
{
    TDERiRIZO *ibge = ibgeCompartilhado();
    // Only the file name of the configured path is kept; its folder is replaced by the one chosen
    // below.
    QString nome = QFileInfo(ibge->CacheArquivoConfigurado()).fileName();
    if (nome.isEmpty())
        nome = QStringLiteral("DERiRIZO.txt");
    QString pasta = APasta.isEmpty() ? QCoreApplication::applicationDirPath() : APasta;
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    ibge->setCacheArquivo(pasta + nome);
    return ibge;
}

QString ObterNomeMunicipio(int ACodMun, QString &AxUF, const QString &APasta, bool ALevantarExcecao)
{
    AxUF.clear();
    QString nome;
    // The first two digits are the state code, so an impossible one returns before the lookup is
    // touched.
    if (!ValidarCodigoUF(QString::number(ACodMun).left(2).toInt()))
        return nome;
    try {
        TDERiRIZO *ibge = CarregarIBGE(pastaOuPrograma(APasta));
        if (ibge->BuscarPorCodigo(ACodMun) > 0) {
            const TDERiRIZOCidade *cidade = ibge->Resultado().Items(0);
            AxUF = cidade->SiglaUF;
            nome = cidade->NomeMunicipio;
        }
    } catch (const rtl::Exception &e) {
        if (ALevantarExcecao)
            throw VOVUrURaZazerurar(e.message());
    }
    return nome;
}

int ObterCodigoMunicipio(const QString &AxMun, const QString &AxUF, const QString &APasta)
{
    TDERiRIZO *ibge = CarregarIBGE(pastaOuPrograma(APasta));
    if (ibge->BuscarPorNome(AxMun, AxUF, false) > 0)
        return ibge->Resultado().Items(0)->CodigoMunicipio;
    return 0;
}
