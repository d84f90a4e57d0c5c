#pragma once
// The EFD layout as data: per register, its fields in line order, each with
// its filler, size and the window of layout versions and periods in which it
// exists, and the register's own window. This is the one place that holds the
// version and date cut-offs: the block writers build their lines by walking
// it (TLinhaEFD), and the tests count each line's fields from it.
//
// Rows of one register that share a field name are alternatives (a field
// whose size or decimals changed with a version): at most one of them exists
// for a given version and period, and the writer gives the field one value.
#include "raduefdconversao.h"
#include "radutxtclass.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

// Which filler writes a field.
enum class TTipoCampoEFD {
    Texto,   // CampoTexto
    Inteiro, // CampoInteiro
    Numero,  // CampoNumero (the row's mask, else the writer's default mask)
    Decimal, // CampoDecimal
    Data     // CampoData, "ddmmyyyy"
};

// Where a register or field exists: from one layout version to another, and
// for periods starting (DT_INI) on or after `desde` and before `antes`, both
// written yyyymmdd, 0 for no limit.
struct TJanelaEFD
{
    TRADuVersaoLeiaute versaoMin = vlVersao001;
    TRADuVersaoLeiaute versaoMax = kUltimaVersaoLeiaute;
    int desde = 0;
    int antes = 0;

    constexpr bool contem(TRADuVersaoLeiaute versao, int dtIni) const
    {
        return versao >= versaoMin && versao <= versaoMax && (desde == 0 || dtIni >= desde) &&
               (antes == 0 || dtIni < antes);
    }
};

struct TCampoEFD
{
    const char *nome;
    TTipoCampoEFD tipo = TTipoCampoEFD::Texto;
    int tamanho = 0;
    int decimais = 0;
    bool nulo = false;
    const char *mascara = nullptr; // Numero only; null takes the writer's CurMascara
    TJanelaEFD janela{};
};

struct TRegistroEFD
{
    const char *codigo;
    // Every field but the register code, which opens every line.
    std::span<const TCampoEFD> campos;
    TJanelaEFD janela{};
    // Left out of a block K file in its short form (layout version 018 or
    // later and K010 not the complete layout); the parent is still written.
    bool soLeiauteCompleto = false;
};

// Shorthands for the rows of the blocks' tables.
namespace efdcampo {
constexpr TJanelaEFD sempre{};
constexpr TCampoEFD texto(const char *nome, int tamanho = 0, TJanelaEFD janela = sempre)
{
    return {nome, TTipoCampoEFD::Texto, tamanho, 0, false, nullptr, janela};
}
constexpr TCampoEFD inteiro(const char *nome, int tamanho = 0, TJanelaEFD janela = sempre)
{
    return {nome, TTipoCampoEFD::Inteiro, tamanho, 0, false, nullptr, janela};
}
// An amount with the writer's default mask.
constexpr TCampoEFD valor(const char *nome, TJanelaEFD janela = sempre)
{
    return {nome, TTipoCampoEFD::Numero, 0, 2, false, nullptr, janela};
}
// An amount whose zero gives an empty field.
constexpr TCampoEFD valorOuVazio(const char *nome, int tamanho = 0)
{
    return {nome, TTipoCampoEFD::Numero, tamanho, 2, true, nullptr, sempre};
}
// An amount with a size (the size matters under the mask "#").
constexpr TCampoEFD valorTam(const char *nome, int tamanho)
{
    return {nome, TTipoCampoEFD::Numero, tamanho, 2, false, nullptr, sempre};
}
// A quantity written through the writer's mask, as the amounts are; the
// mask "#" takes its decimals.
constexpr TCampoEFD quantidadeMascara(const char *nome, int decimais)
{
    return {nome, TTipoCampoEFD::Numero, 0, decimais, false, nullptr, sempre};
}
// Zero gives an empty field when `nulo`.
constexpr TCampoEFD decimal(const char *nome, int decimais, bool nulo = false, TJanelaEFD janela = sempre)
{
    return {nome, TTipoCampoEFD::Decimal, 0, decimais, nulo, nullptr, janela};
}
// The empty date gives an empty field.
constexpr TCampoEFD data(const char *nome, TJanelaEFD janela = sempre)
{
    return {nome, TTipoCampoEFD::Data, 0, 0, true, nullptr, janela};
}
// Versions from `minima` on.
constexpr TJanelaEFD desdeVersao(TRADuVersaoLeiaute minima)
{
    return {minima, kUltimaVersaoLeiaute, 0, 0};
}
// The inventory's restitution of ICMS withheld by substitution (H030) came
// with version 014. The restitution registers of blocks C and 1 (C180, C181,
// C185, C186, C330, C380, C430, C480, C815, C880, 1250, 1255) and the CF-e
// items C810 and C870 are written in every version, as the caller fills them.
constexpr TJanelaEFD kRessarcimentoST = desdeVersao(vlVersao014);
// Periods starting before `aaaammdd`.
constexpr TJanelaEFD antesPeriodo(int aaaammdd)
{
    return {vlVersao001, kUltimaVersaoLeiaute, 0, aaaammdd};
}
// Periods starting on or after `aaaammdd`.
constexpr TJanelaEFD desdePeriodo(int aaaammdd)
{
    return {vlVersao001, kUltimaVersaoLeiaute, aaaammdd, 0};
}
} // namespace efdcampo

// The period start as the windows compare it.
int DataJanelaEFD(const QDate &DT_INI);

// The rows of each block.
std::span<const TRegistroEFD> LeiauteBloco0();
std::span<const TRegistroEFD> LeiauteBlocoB();
std::span<const TRegistroEFD> LeiauteBlocoC();
// The item group of block C (C170 to C181), kept with its writer.
std::span<const TRegistroEFD> LeiauteBlocoCItens();
// Block C's consumer sales and fiscal printers (C300 to C495) and its supply
// bills and CF-e (C500 to C897), each kept with its writer.
std::span<const TRegistroEFD> LeiauteBlocoCConsumidor();
std::span<const TRegistroEFD> LeiauteBlocoCContas();
std::span<const TRegistroEFD> LeiauteBlocoD();
std::span<const TRegistroEFD> LeiauteBlocoE();
std::span<const TRegistroEFD> LeiauteBlocoG();
std::span<const TRegistroEFD> LeiauteBlocoH();
std::span<const TRegistroEFD> LeiauteBlocoK();
std::span<const TRegistroEFD> LeiauteBloco1();
std::span<const TRegistroEFD> LeiauteBloco9();

// The layout of a register of any block; null when it has none.
const TRegistroEFD *RegistroEFD(QStringView codigo);
// The first row of a code in a block's table; raises ERADuSPEDException for a
// code outside the table.
const TRegistroEFD &RegistroDoBlocoEFD(std::span<const TRegistroEFD> leiaute, std::string_view codigo,
                                       char bloco);

// Whether a register exists for that version and period.
bool ExisteRegistroEFD(const TRegistroEFD &registro, TRADuVersaoLeiaute versao, const QDate &DT_INI);
// The fields of its line for that version and period, the register code
// included; 0 when the register does not exist then.
int QuantidadeCamposEFD(const TRegistroEFD &registro, TRADuVersaoLeiaute versao, const QDate &DT_INI);

// One line of a register, built by walking its layout: the writer gives every
// field of the register in order, and the builder writes those that exist for
// the version and period with the row's filler, size and decimals and skips
// the others. A value of the wrong kind, a field too many or a field missing
// is a fault of the writer and raises ERADuSPEDException.
class TLinhaEFD
{
  public:
    TLinhaEFD(TRADuTXTClass &escritor, const TRegistroEFD &registro, TRADuVersaoLeiaute versao,
              const QDate &DT_INI);

    // Whether the register is written at all for the version and period.
    bool Existe() const { return m_existe; }

    TLinhaEFD &Texto(const QString &valor);
    TLinhaEFD &Inteiro(int64_t valor);
    TLinhaEFD &Numero(double valor);
    TLinhaEFD &Decimal(double valor);
    TLinhaEFD &Data(const QDate &valor);
    TLinhaEFD &Data(const QDateTime &valor);
    // A Numero field for an optional value: invalid or null gives an empty
    // field, a number is written as Numero would.
    TLinhaEFD &NumeroVariant(const QVariant &valor);
    // A Decimal field for an optional value: invalid or null gives an empty
    // field, a number is written as Decimal would.
    TLinhaEFD &DecimalVariant(const QVariant &valor);

    // The finished line, without the closing delimiter (AdicionarLinha adds it).
    QString Linha() const;

  private:
    // The row of the next field that exists, or null when it does not; moves
    // past every alternative of that field.
    const TCampoEFD *proximo(TTipoCampoEFD tipo);

    TRADuTXTClass &m_escritor;
    const TRegistroEFD &m_registro;
    TRADuVersaoLeiaute m_versao;
    int m_dtIni;
    bool m_existe;
    std::size_t m_indice = 0;
    QString m_linha;
};

// The fields of a document behind an adjustment (E113, E240, E531, 1923):
// participant, model, series, subseries, number, date, item, amount and the
// document's key, which some registers also carry before the item.
template <class R>
void CamposDocumentoAjusteEFD(TLinhaEFD &l, const R &r, const QString &chave, bool chaveAntesDoItem = false)
{
    l.Texto(r.COD_PART).Texto(r.COD_MOD).Texto(r.SER).Texto(r.SUB).Texto(r.NUM_DOC).Data(r.DT_DOC);
    if (chaveAntesDoItem)
        l.Texto(chave);
    l.Texto(r.COD_ITEM).Numero(r.VL_AJ_ITEM.toDouble()).Texto(chave);
}

// The line of a register for that version and period, its fields given by
// `campos`; empty when the register does not exist then.
QString MontarLinhaEFD(TRADuTXTClass &escritor, const TRegistroEFD &registro, TRADuVersaoLeiaute versao,
                       const QDate &DT_INI, const std::function<void(TLinhaEFD &)> &campos);
