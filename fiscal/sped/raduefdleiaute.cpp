/*
 * Finds registers in the blocks' layout tables and builds their lines under the control of those
 * tables. A line starts with the register's code; each typed call then takes the next field of the
 * table, checks its type and appends the value only if the field exists in the line's version and
 * start date. Callers therefore make the same calls for every version, and the table decides what
 * is written. Linha must come last, since it refuses a line whose fields were not all passed.
 */
#include "raduefdleiaute.h"

#include "raduspedbase.h"

#include <array>
#include <cstring>

namespace {

// Every block's rows; a block adds its table here.
std::array<std::span<const TRegistroEFD>, 13> blocosEFD()
{
    // The array size in the return type has to grow with this list: one entry too many does not
    // compile, while a size too large leaves empty spans that the search passes over.
    return {LeiauteBloco0(),      LeiauteBlocoB(),           LeiauteBlocoC(),
            LeiauteBlocoCItens(), LeiauteBlocoCConsumidor(), LeiauteBlocoCContas(),
            LeiauteBlocoD(),      LeiauteBlocoE(),           LeiauteBlocoG(),
            LeiauteBlocoH(),      LeiauteBlocoK(),           LeiauteBloco1(),
            LeiauteBloco9()};
}

// The names hold UTF-8 text ("número"), which is why the error message decodes them with fromUtf8
// and the register codes as Latin-1.
const char *nomeTipoCampo(TTipoCampoEFD tipo)
{
    switch (tipo) {
    case TTipoCampoEFD::Texto:
        return "texto";
    case TTipoCampoEFD::Inteiro:
        return "inteiro";
    case TTipoCampoEFD::Numero:
        return "número";
    case TTipoCampoEFD::Decimal:
        return "decimal";
    case TTipoCampoEFD::Data:
        return "data";
    }
    return "";
}

} // namespace

int DataJanelaEFD(const QDate &DT_INI)
{
    // Packs the day as yyyymmdd, so that comparing integers compares dates: 5 March 2024 gives
    // 20240305. An invalid date gives 0, which is below any real day.
    return DT_INI.isValid() ? DT_INI.year() * 10000 + DT_INI.month() * 100 + DT_INI.day() : 0;
}

const TRegistroEFD *RegistroEFD(QStringView codigo)
{
    // Searches the blocks in list order and returns the first match, as a pointer into the tables
    // that the caller must not free.
    for (std::span<const TRegistroEFD> bloco : blocosEFD())
        for (const TRegistroEFD &r : bloco)
            if (codigo == QLatin1StringView(r.codigo))
                return &r;
    return nullptr;
}

// Unlike RegistroEFD, it searches only the given table and raises an exception when the code is
// not there, so the result needs no check. The block's letter serves only the message.
const TRegistroEFD &RegistroDoBlocoEFD(std::span<const TRegistroEFD> leiaute, std::string_view codigo,
                                       char bloco)
{
    for (const TRegistroEFD &r : leiaute)
        if (codigo == r.codigo)
            return r;
    throw ERADuSPEDException(
        QStringLiteral("Registro %1 fora do leiaute do bloco %2.")
            .arg(QString::fromLatin1(codigo.data(), static_cast<qsizetype>(codigo.size())),
                 QString(QLatin1Char(bloco))));
}

bool ExisteRegistroEFD(const TRegistroEFD &registro, TRADuVersaoLeiaute versao, const QDate &DT_INI)
{
    return registro.janela.contem(versao, DataJanelaEFD(DT_INI));
}

int QuantidadeCamposEFD(const TRegistroEFD &registro, TRADuVersaoLeiaute versao, const QDate &DT_INI)
{
    const int dtIni = DataJanelaEFD(DT_INI);
    if (!registro.janela.contem(versao, dtIni))
        return 0;
    // Starts at 1 for the register's code, which counts as a field of the line.
    int quantidade = 1;
    const auto &campos = registro.campos;
    // Consecutive rows of the same name are alternatives of one field and count once, if at least
    // one is in force. Rows A, B, B, C with A, C and one B in force give 1 + 3 = 4; with no B in
    // force, 3.
    for (std::size_t i = 0; i < campos.size();) {
        bool existe = false;
        std::size_t j = i;
        for (; j < campos.size() && std::strcmp(campos[j].nome, campos[i].nome) == 0; ++j)
            existe = existe || campos[j].janela.contem(versao, dtIni);
        quantidade += existe ? 1 : 0;
        i = j;
    }
    return quantidade;
}

// Members are initialised in the order the class declares them, so m_dtIni has to be declared
// before m_existe, which is computed from it.
TLinhaEFD::TLinhaEFD(TRADuTXTClass &escritor, const TRegistroEFD &registro, TRADuVersaoLeiaute versao,
                     const QDate &DT_INI)
    : m_escritor(escritor), m_registro(registro), m_versao(versao), m_dtIni(DataJanelaEFD(DT_INI)),
      m_existe(registro.janela.contem(versao, m_dtIni))
{
    // Room for a usual line at once, so the fields append without growing it.
    m_linha.reserve(160);
    // The register's code: a few letters and digits, written as they are.
    m_linha += m_escritor.Delimitador();
    m_linha += QLatin1StringView(registro.codigo);
}

// Moves past the next field with all its alternatives and returns the first one in force, or null
// when none is; the callers then append nothing, not even an empty field.
const TCampoEFD *TLinhaEFD::proximo(TTipoCampoEFD tipo)
{
    const auto &campos = m_registro.campos;
    if (m_indice >= campos.size())
        throw ERADuSPEDException(QStringLiteral("Registro %1: campo além dos %2 do leiaute.")
                                     .arg(QLatin1String(m_registro.codigo))
                                     .arg(campos.size()));
    const char *nome = campos[m_indice].nome;
    const TCampoEFD *achado = nullptr;
    // The alternatives of a field follow it in the table under the same name.
    for (; m_indice < campos.size() &&
           (campos[m_indice].nome == nome ||
            (campos[m_indice].nome[0] == nome[0] && std::strcmp(campos[m_indice].nome, nome) == 0));
         ++m_indice) {
        const TCampoEFD &c = campos[m_indice];
        // Tests the type before the window, so a call of the wrong type fails in every version and
        // not only in those where that alternative applies.
        if (c.tipo != tipo)
            throw ERADuSPEDException(QStringLiteral("Registro %1: o campo %2 é %3, não %4.")
                                         .arg(QLatin1String(m_registro.codigo), QLatin1String(nome),
                                              QString::fromUtf8(nomeTipoCampo(c.tipo)),
                                              QString::fromUtf8(nomeTipoCampo(tipo))));
        if (!achado && c.janela.contem(m_versao, m_dtIni))
            achado = &c;
    }
    return achado;
}

TLinhaEFD &TLinhaEFD::Texto(const QString &valor)
{
    if (const TCampoEFD *c = proximo(TTipoCampoEFD::Texto))
        m_escritor.AcrescentarCampoTexto(m_linha, valor, c->tamanho, c->nulo);
    return *this;
}

TLinhaEFD &TLinhaEFD::Inteiro(int64_t valor)
{
    if (const TCampoEFD *c = proximo(TTipoCampoEFD::Inteiro))
        m_linha += m_escritor.CampoInteiro(valor, c->tamanho, c->nulo);
    return *this;
}

TLinhaEFD &TLinhaEFD::Numero(double valor)
{
    // A row without a mask passes an empty string in its place.
    if (const TCampoEFD *c = proximo(TTipoCampoEFD::Numero))
        m_linha += m_escritor.CampoNumero(valor, c->tamanho, c->decimais, c->nulo, QLatin1Char('0'),
                                          c->mascara ? QString::fromLatin1(c->mascara) : QString());
    return *this;
}

TLinhaEFD &TLinhaEFD::Decimal(double valor)
{
    if (const TCampoEFD *c = proximo(TTipoCampoEFD::Decimal))
        m_escritor.AcrescentarCampoDecimal(m_linha, valor, c->decimais, c->nulo);
    return *this;
}

TLinhaEFD &TLinhaEFD::Data(const QDate &valor)
{
    if (const TCampoEFD *c = proximo(TTipoCampoEFD::Data))
        m_escritor.AcrescentarCampoData(m_linha, valor, QStringLiteral("ddmmyyyy"), c->nulo);
    return *this;
}

TLinhaEFD &TLinhaEFD::Data(const QDateTime &valor)
{
    if (const TCampoEFD *c = proximo(TTipoCampoEFD::Data))
        m_escritor.AcrescentarCampoData(m_linha, valor, QStringLiteral("ddmmyyyy"), c->nulo);
    return *this;
}

TLinhaEFD &TLinhaEFD::NumeroVariant(const QVariant &valor)
{
    if (const TCampoEFD *c = proximo(TTipoCampoEFD::Numero))
        m_linha += m_escritor.CampoNumeroVariant(valor, c->tamanho, c->decimais, QLatin1Char('0'),
                                                 c->mascara ? QString::fromLatin1(c->mascara) : QString());
    return *this;
}

TLinhaEFD &TLinhaEFD::DecimalVariant(const QVariant &valor)
{
    if (const TCampoEFD *c = proximo(TTipoCampoEFD::Decimal))
        m_linha += m_escritor.CampoDecimalVariant(valor, c->decimais);
    return *this;
}

QString TLinhaEFD::Linha() const
{
    // The index counts table rows, including alternatives and fields not in force, so this holds
    // only after a call for every field, whatever the version wrote.
    if (m_indice != m_registro.campos.size())
        throw ERADuSPEDException(QStringLiteral("Registro %1: faltam campos do leiaute (%2 de %3).")
                                     .arg(QLatin1String(m_registro.codigo))
                                     .arg(m_indice)
                                     .arg(m_registro.campos.size()));
    return m_linha;
}

QString MontarLinhaEFD(TRADuTXTClass &escritor, const TRegistroEFD &registro, TRADuVersaoLeiaute versao,
                       const QDate &DT_INI, const std::function<void(TLinhaEFD &)> &campos)
{
    TLinhaEFD linha(escritor, registro, versao, DT_INI);
    // A register outside its window gives an empty text and the callback is not run, so nothing
    // that must happen in every case belongs in it.
    if (!linha.Existe())
        return QString();
    campos(linha);
    return linha.Linha();
}
