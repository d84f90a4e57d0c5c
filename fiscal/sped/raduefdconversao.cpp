/*
 * Turns enumeration ordinals into the codes of the EFD file, picks the layout version for a period
 * and validates codes from the registers. Most conversions index a small table whose order must
 * match the enumeration, and give an empty text outside it; the ones that switch over an
 * enumeration raise ERADuSPEDFiscalException instead. The functions keep no state between calls,
 * except the municipality list, which is cached under a mutex.
 */
#include "raduefdconversao.h"

#include "currency.h"
#include "dfeutil.h"
#include "radudfeutil.h"
#include "raduspedbase.h"
#include "vx_inifile.h"

#include <QFile>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <array>
#include <string_view>

namespace {

// The seven-digit codes of the IBGE municipality table delivered beside the
// program ("municipios_ibge.ini", the file the municipality lookups by name
// read: every municipality's section has COD_IBGE=<code>). Read once per
// path; an absent file lists nothing.
bool municipioListado(int codigo)
{
    // The lock guards both the path and the set, and is held until the lookup at the end has
    // finished, so no thread sees a half-filled set.
    static QMutex trava;
    static QString lido;
    static QSet<int> codigos;
    const QString arquivo = GetDirConfig(QStringLiteral("municipios_ibge.ini"));
    QMutexLocker travado(&trava);
    if (arquivo != lido) {
        // Recorded before the file is opened, so a failed open is not tried again: a file that
        // appears later under the same path is not read during this run.
        lido = arquivo;
        codigos.clear();
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray chave("COD_IBGE=");
            while (!f.atEnd()) {
                const QByteArray linha = f.readLine().trimmed();
                if (!linha.startsWith(chave))
                    continue;
                const QByteArray valor = linha.mid(chave.size()).trimmed();
                bool ok = false;
                const int c = valor.toInt(&ok);
                // Only values of seven characters that convert to a number enter the set; other
                // entries are skipped without notice. The key must stand at the start of the line,
                // with no space before the equals sign.
                if (ok && valor.size() == 7)
                    codigos.insert(c);
            }
        }
    }
    return codigos.contains(codigo);
}

// The layout version each period must claim, from the year (and half-year in
// 2012) of its last day. A new year's code is one more row.
struct VersaoDoAno
{
    int ano;
    // First month in which the row applies; it holds until the next row begins.
    int mesInicial;
    TRADuVersaoLeiaute versao;
};

constexpr std::array<VersaoDoAno, 19> kVersoesPorAno = {{
    {2009, 1, vlVersao002}, {2010, 1, vlVersao003}, {2011, 1, vlVersao004}, {2012, 1, vlVersao005},
    {2012, 7, vlVersao006}, {2013, 1, vlVersao007}, {2014, 1, vlVersao008}, {2015, 1, vlVersao009},
    {2016, 1, vlVersao010}, {2017, 1, vlVersao011}, {2018, 1, vlVersao012}, {2019, 1, vlVersao013},
    {2020, 1, vlVersao014}, {2021, 1, vlVersao015}, {2022, 1, vlVersao016}, {2023, 1, vlVersao017},
    {2024, 1, vlVersao018}, {2025, 1, vlVersao019}, {2026, 1, vlVersao020},
}};

constexpr bool versoesEmOrdem()
{
    // Year and month form one key, so the two rows of 2012 compare as 201201 and 201207. Keys and
    // versions must both rise strictly, because the search by period keeps the last row that fits.
    // The final test makes the build fail when a new last version has no row.
    for (std::size_t i = 1; i < kVersoesPorAno.size(); ++i) {
        const auto &a = kVersoesPorAno[i - 1], &b = kVersoesPorAno[i];
        if (a.ano * 100 + a.mesInicial >= b.ano * 100 + b.mesInicial || a.versao >= b.versao)
            return false;
    }
    return kVersoesPorAno.back().versao == kUltimaVersaoLeiaute;
}
static_assert(versoesEmOrdem(), "one row per period, in order, ending at the last version");

// Postal-code ranges of each state, as the Correios publish them (the table of
// CEP ranges per state, "Faixas de CEP por UF"). Amazonas, the Federal
// District and Goiás have two ranges; the second is 0 to 0 elsewhere.
struct FaixaCEP
{
    std::string_view uf;
    int inicio1, fim1, inicio2, fim2;
};

// The codes are numbers without leading zeros, hence SP starting at 1000000 for 01000-000. The
// double ranges leave room for a neighbour: the gap in AM, 69300000 to 69399999, is RR.
constexpr std::array<FaixaCEP, 27> kFaixasCEP = {{
    {"AC", 69900000, 69999999, 0, 0},
    {"AL", 57000000, 57999999, 0, 0},
    {"AM", 69000000, 69299999, 69400000, 69899999},
    {"AP", 68900000, 68999999, 0, 0},
    {"BA", 40000000, 48999999, 0, 0},
    {"CE", 60000000, 63999999, 0, 0},
    {"DF", 70000000, 72799999, 73000000, 73699999},
    {"ES", 29000000, 29999999, 0, 0},
    {"GO", 72800000, 72999999, 73700000, 76799999},
    {"MA", 65000000, 65999999, 0, 0},
    {"MG", 30000000, 39999999, 0, 0},
    {"MS", 79000000, 79999999, 0, 0},
    {"MT", 78000000, 78899999, 0, 0},
    {"PA", 66000000, 68899999, 0, 0},
    {"PB", 58000000, 58999999, 0, 0},
    {"PE", 50000000, 56999999, 0, 0},
    {"PI", 64000000, 64999999, 0, 0},
    {"PR", 80000000, 87999999, 0, 0},
    {"RJ", 20000000, 28999999, 0, 0},
    {"RN", 59000000, 59999999, 0, 0},
    {"RO", 76800000, 76999999, 0, 0},
    {"RR", 69300000, 69399999, 0, 0},
    {"RS", 90000000, 99999999, 0, 0},
    {"SC", 88000000, 89999999, 0, 0},
    {"SE", 49000000, 49999999, 0, 0},
    {"SP", 1000000, 19999999, 0, 0},
    {"TO", 77000000, 77999999, 0, 0},
}};

// Consumption classes of electricity, gas and water bills (models 06 and 28)
// and of communication bills (model 29).
constexpr std::array<std::string_view, 8> kClassesConsumo0628 = {"01", "02", "03", "04",
                                                                 "05", "06", "07", "08"};
constexpr std::array<std::string_view, 26> kClassesConsumo29 = {
    "00", "01", "02", "03", "04", "05", "06", "07", "20", "21", "22", "23", "24",
    "25", "26", "27", "80", "90", "91", "92", "93", "94", "95", "96", "97", "99"};

// The import documents of C120, each from the layout version that brought it.
struct DocumentoImportacao
{
    int codigo;
    TRADuVersaoLeiaute desde;
};
constexpr std::array<DocumentoImportacao, 3> kDocumentosImportacao = {{
    {0, vlVersao001}, // Declaração de Importação
    {1, vlVersao001}, // Declaração Simplificada de Importação
    {2, vlVersao020}, // Declaração Única de Importação (Duimp)
}};

template <std::size_t N> bool listada(const std::array<std::string_view, N> &lista, const QString &codigo)
{
    // The match is exact, so "1" does not pass for "01".
    for (std::string_view c : lista)
        if (codigo == QLatin1StringView(c.data(), static_cast<qsizetype>(c.size())))
            return true;
    return false;
}

// The text of a conversion table entry, empty outside it.
template <std::size_t N> QString textoDaTabela(const std::array<const char *, N> &tabela, int ordinal)
{
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= N)
        return QString();
    return QString::fromLatin1(tabela[static_cast<std::size_t>(ordinal)]);
}

QString doisDigitos(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// Walks the rows in order and keeps the last one that has begun. A period ending in June 2012 has
// key 201206 and gets version 005; July gives 201207 and version 006. Dates before 2009, and an
// invalid date, stay at version 001; dates after the last row keep its version.
TRADuVersaoLeiaute VersaoLeiautePorPeriodo(const QDate &DT_FIN)
{
    TRADuVersaoLeiaute versao = vlVersao001;
    const int chave = DT_FIN.year() * 100 + DT_FIN.month();
    for (const VersaoDoAno &v : kVersoesPorAno)
        if (v.ano * 100 + v.mesInicial <= chave)
            versao = v.versao;
    return versao;
}

QString TextoVersaoLeiaute(TRADuVersaoLeiaute AValor)
{
    if (AValor < vlVersao001 || AValor > kUltimaVersaoLeiaute)
        return QString();
    // The code is the ordinal plus one in three digits, so ordinal 12 gives "013". This needs the
    // enumeration to stay without gaps.
    return QStringLiteral("%1").arg(static_cast<int>(AValor) + 1, 3, 10, QLatin1Char('0'));
}

QString TextoOrdinal(int AOrdinal)
{
    return QString::number(AOrdinal);
}

QString TextoIndicadorBinario(int AOrdinal)
{
    return textoDaTabela(std::array<const char *, 2>{"0", "1"}, AOrdinal);
}

QString TextoCodigoDoisDigitos(int AOrdinal)
{
    // Two digits are a minimum: 7 gives "07" and 123 stays "123". A negative ordinal gives an
    // empty text.
    return AOrdinal >= 0 ? doisDigitos(AOrdinal) : QString();
}

QString TextoCodigoDoisDigitosOuVazio(int AOrdinal)
{
    // Unlike TextoCodigoDoisDigitos, zero also gives an empty text, for enumerations whose first
    // value means that nothing was informed.
    return AOrdinal > 0 ? doisDigitos(AOrdinal) : QString();
}

QString TextoPerfil(int AOrdinal)
{
    return textoDaTabela(std::array<const char *, 4>{"A", "B", "C", "D"}, AOrdinal);
}

QString TextoTipoMovimentoCIAP(int AOrdinal)
{
    return textoDaTabela(std::array<const char *, 9>{"SI", "IM", "IA", "CI", "MC", "BA", "AT", "PE", "OT"},
                         AOrdinal);
}

QString TextoCodigoC176(int AOrdinal)
{
    // Ordinals 7 and 8 are filled with empty texts so that ordinal 9 still lands on "9".
    return textoDaTabela(std::array<const char *, 10>{"", "1", "2", "3", "4", "5", "6", "", "", "9"},
                         AOrdinal);
}

QString TextoCodigoZeroUmDoisNove(int AOrdinal)
{
    return textoDaTabela(std::array<const char *, 4>{"0", "1", "2", "9"}, AOrdinal);
}

QString TextoCodigoZeroUmDois(int AOrdinal)
{
    return textoDaTabela(std::array<const char *, 3>{"0", "1", "2"}, AOrdinal);
}

QString TextoIndicadorTresValores(int AOrdinal)
{
    return textoDaTabela(std::array<const char *, 3>{"0", "1", "2"}, AOrdinal);
}

int OrdinalAteTres(int AOrdinal)
{
    return AOrdinal >= 1 && AOrdinal <= 3 ? AOrdinal : 0;
}

QString TextoOrigemProcesso(int AOrdinal)
{
    // Ordinal 4 becomes "9" and ordinal 5 is empty. CodigoOrigemOuNove differs there: it returns 9
    // for 5 and for any other value outside 0 to 3.
    return textoDaTabela(std::array<const char *, 6>{"0", "1", "2", "3", "9", ""}, AOrdinal);
}

int CodigoOrigemOuNove(int AOrdinal)
{
    return AOrdinal >= 0 && AOrdinal <= 3 ? AOrdinal : 9;
}

bool DocumentoCanceladoEFD(TRADuSituacaoDocumento situacao)
{
    // Tests a range of the enumeration, so a value inserted between these two would count as
    // cancelled too.
    return situacao >= sdCancelado && situacao <= sdInutilizado;
}

QVariant ValorDoDocumentoEFD(const rtl::Currency &valor, bool vazioSeZero)
{
    const double v = valor.toDouble();
    // An empty QVariant stands for a field without value, which differs from a numeric zero.
    // Without vazioSeZero a zero is passed on as 0.
    return vazioSeZero && v == 0 ? QVariant() : QVariant(v);
}

int OrdinalOuNove(int AOrdinal, int AUltimo)
{
    return AOrdinal >= 0 && AOrdinal <= AUltimo ? AOrdinal : 9;
}

QString TextoTipoConhecimentoEmbarque(int AOrdinal)
{
    // The codes skip 05 and 15 and jump from 20 to 91, so the ordinal cannot be used as the code:
    // ordinal 4 is "06" and ordinal 18 is "91".
    return textoDaTabela(std::array<const char *, 22>{"01", "02", "03", "04", "06", "07", "08", "09",
                                                      "10", "11", "12", "13", "14", "16", "17", "18",
                                                      "19", "20", "91", "92", "93", "99"},
                         AOrdinal);
}

QString TextoFinalidadeEmissao(TRADuFinalidadeEmissaoDocumentoEletronico AValor)
{
    switch (AValor) {
    case fedNaoInformada:
        return QString();
    case fedNormal:
        return QStringLiteral("1");
    case fedSubstituicao:
        return QStringLiteral("2");
    case fedNormalComAjuste:
        return QStringLiteral("3");
    }
    // Reached only by a number cast to the enumeration that matches none of its values.
    throw ERADuSPEDFiscalException(
        QStringLiteral("TRADuFinalidadeEmissaoDocumentoEletronico com valor inválido."));
}

int CodigoDestinatarioAcessante(TRADuIndicadorDestinatarioAcessante AValor)
{
    switch (AValor) {
    case idaContribuinteICMS:
        return 1;
    case idaContribuinteIsento:
        return 2;
    case idaNaoContribuinte:
        return 9;
    }
    throw ERADuSPEDFiscalException(QStringLiteral("TRADuIndicadorDestinatarioAcessante com valor inválido."));
}

QString TextoFinEmissaoFatura(TRADuFinEmissaoFaturaEletronica AValor)
{
    switch (AValor) {
    case fefNaoInformada:
        return QString();
    case fefNormal:
        return QStringLiteral("0");
    case fefSubstituicao:
        return QStringLiteral("3");
    case fefAjuste:
        return QStringLiteral("4");
    }
    throw ERADuSPEDFiscalException(QStringLiteral("TRADuFinEmissaoFaturaEletronica com valor inválido"));
}

QString PreencherZerosEsquerda(const QString &ATexto, int ATamanho)
{
    // A longer text comes back whole, not cut: "123" to size 5 gives "00123", while "123456" is
    // unchanged.
    if (ATexto.size() >= ATamanho)
        return ATexto;
    return QString(ATamanho - ATexto.size(), QLatin1Char('0')) + ATexto;
}

bool UFValida(const QString &UF)
{
    return ValidarUF(UF);
}

bool CEPValido(const QString &CEP, const QString &UF)
{
    const QString digitos = dfeutil::SomenteDigitos(CEP);
    // A code with its leading zero missing has seven digits and fails here, before the conversion
    // to a number would hide the difference.
    if (digitos.size() != 8)
        return false;
    const int cep = digitos.toInt();
    const QByteArray uf = UF.toLatin1();
    for (const FaixaCEP &f : kFaixasCEP) {
        if (f.uf != std::string_view(uf.constData(), static_cast<std::size_t>(uf.size())))
            continue;
        // The test of inicio2 keeps 00000-000 from matching the unused second range, 0 to 0. The
        // first row of the state decides; an unknown state, or one in lower case, ends in false.
        return (cep >= f.inicio1 && cep <= f.fim1) || (f.inicio2 > 0 && cep >= f.inicio2 && cep <= f.fim2);
    }
    return false;
}

bool CNPJValido(const QString &CNPJ)
{
    // An empty number passes, as it does in CPFValido, so a mandatory field needs its own test for
    // presence.
    return CNPJ.isEmpty() || ValidarCNPJ(CNPJ);
}

bool CPFValido(const QString &CPF)
{
    return CPF.isEmpty() || ValidarCPF(CPF);
}

bool IEValida(const QString &IE, const QString &UF)
{
    return ValidarIE(IE, UF);
}

// The file is consulted last, only for codes that pass the check-digit test. With no table on
// disk, no municipality is valid.
bool MunicipioValido(int ACodigo)
{
    // 9999999 is the code for "abroad", not a municipality of the table; a
    // code whose check digit fits may still name no municipality.
    return ACodigo != 9999999 && ValidarMunicipio(ACodigo) && municipioListado(ACodigo);
}

bool CodigoGeneroValido(const QString &ACodigo)
{
    // isDigit also accepts digits of other scripts, so the limit of 128 restricts them to ASCII.
    // Only the form is tested, not whether the code exists.
    return ACodigo.size() == 2 && ACodigo.at(0).isDigit() && ACodigo.at(1).isDigit() &&
           ACodigo.at(0).unicode() < 128 && ACodigo.at(1).unicode() < 128;
}

bool CodigoDocumentoImportacaoValido(int ACodigo, TRADuVersaoLeiaute versao)
{
    // Code 2 is therefore valid from version 020 on, and a code outside the table is refused in
    // any version.
    for (const DocumentoImportacao &d : kDocumentosImportacao)
        if (d.codigo == ACodigo)
            return versao >= d.desde;
    return false;
}

QString CodigosDocumentoImportacao(TRADuVersaoLeiaute versao)
{
    QStringList codigos;
    for (const DocumentoImportacao &d : kDocumentosImportacao)
        if (versao >= d.desde)
            codigos << QString::number(d.codigo);
    // Codes 0 and 1 exist from version 001, so the list has a last element to take. Version 019
    // gives "0 ou 1" and version 020 gives "0, 1 ou 2".
    const QString ultimo = codigos.takeLast();
    return codigos.isEmpty() ? ultimo : codigos.join(QStringLiteral(", ")) + QStringLiteral(" ou ") + ultimo;
}

bool ClasseConsumoValida(const QString &COD_MOD, const QString &AClasse)
{
    if (COD_MOD == QLatin1String("06") || COD_MOD == QLatin1String("28"))
        return listada(kClassesConsumo0628, AClasse);
    if (COD_MOD == QLatin1String("29"))
        return listada(kClassesConsumo29, AClasse);
    // Other models have no class table here, so whatever class they carry is accepted.
    return true;
}
