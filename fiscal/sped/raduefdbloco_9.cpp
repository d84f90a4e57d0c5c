/*
 * Holds the four registers of the closing block and turns each into a line through one helper,
 * which pairs a field table with a lambda that supplies the values. The block's own line count
 * grows while 9001 and the 9900 list are written and is read when 9990 is written, so the write
 * calls must run in ascending register order.
 */
#include "raduefdbloco_9.h"

#include "raduefdleiaute.h"

#include <array>

namespace {

constexpr std::array<TCampoEFD, 1> kCampos9001 = {{{"IND_MOV", TTipoCampoEFD::Inteiro}}};
constexpr std::array<TCampoEFD, 2> kCampos9900 = {
    {{"REG_BLC", TTipoCampoEFD::Texto}, {"QTD_REG_BLC", TTipoCampoEFD::Inteiro}}};
constexpr std::array<TCampoEFD, 1> kCampos9990 = {{{"QTD_LIN_9", TTipoCampoEFD::Inteiro}}};
constexpr std::array<TCampoEFD, 1> kCampos9999 = {{{"QTD_LIN", TTipoCampoEFD::Inteiro}}};

constexpr std::array<TRegistroEFD, 4> kLeiauteBloco9 = {{
    {"9001", kCampos9001},
    {"9900", kCampos9900},
    {"9990", kCampos9990},
    {"9999", kCampos9999},
}};
// Picked by position: reordering kLeiauteBloco9 means changing these indexes too.
constexpr const TRegistroEFD &kLeiaute9001 = kLeiauteBloco9[0];
constexpr const TRegistroEFD &kLeiaute9900 = kLeiauteBloco9[1];
constexpr const TRegistroEFD &kLeiaute9990 = kLeiauteBloco9[2];
constexpr const TRegistroEFD &kLeiaute9999 = kLeiauteBloco9[3];

} // namespace

std::span<const TRegistroEFD> LeiauteBloco9()
{
    return kLeiauteBloco9;
}

TBloco_9::TBloco_9()
{
    criar();
}

TBloco_9::~TBloco_9()
{
    liberar();
}

// Replaces any registers already held, so counts return to their initial values and pointers taken
// earlier from the getters dangle.
void TBloco_9::criar()
{
    m_registro9001 = std::make_unique<TRegistro9001>();
    m_registro9900 = std::make_unique<TRegistro9900List>();
    m_registro9990 = std::make_unique<TRegistro9990>();
    m_registro9999 = std::make_unique<TRegistro9999>();
}

void TBloco_9::liberar()
{
    m_registro9001.reset();
    m_registro9900.reset();
    m_registro9990.reset();
    m_registro9999.reset();
}

void TBloco_9::CriarRegistros()
{
    criar();
}

void TBloco_9::LiberarRegistros()
{
    liberar();
}

// The list must exist: after LiberarRegistros, CriarRegistros has to run before this.
TRegistro9900 *TBloco_9::Registro9900New()
{
    return m_registro9900->New();
}

void TBloco_9::escrever(const TRegistroEFD &registro, const std::function<void(TLinhaEFD &)> &campos)
{
    // Block 9 has no field that depends on the layout version or the period.
    AdicionarLinha(MontarLinhaEFD(*this, registro, kUltimaVersaoLeiaute, DT_INI(), campos), true);
}

void TBloco_9::WriteRegistro9001()
{
    if (!m_registro9001)
        return;
    escrever(kLeiaute9001, [&](TLinhaEFD &l) { l.Inteiro(m_registro9001->IND_MOV); });
    if (m_registro9990)
        m_registro9990->QTD_LIN_9 += 1;
}

// The closing lines are counted ahead because 9990 must state a figure that includes itself and
// 9999. With three entries QTD_LIN_9 goes from 1, left by 9001, to 1 + 3 + 2 = 6.
void TBloco_9::WriteRegistro9900()
{
    if (!m_registro9900)
        return;
    for (const TRegistro9900 &r : *m_registro9900)
        escrever(kLeiaute9900, [&](TLinhaEFD &l) { l.Texto(r.REG_BLC).Inteiro(r.QTD_REG_BLC); });
    // The 9900 lines and the two closing lines that follow them.
    if (m_registro9990)
        m_registro9990->QTD_LIN_9 += m_registro9900->Count() + 2;
}

void TBloco_9::WriteRegistro9990()
{
    if (m_registro9990)
        escrever(kLeiaute9990, [&](TLinhaEFD &l) { l.Inteiro(m_registro9990->QTD_LIN_9); });
}

void TBloco_9::WriteRegistro9999()
{
    if (m_registro9999)
        escrever(kLeiaute9999, [&](TLinhaEFD &l) { l.Inteiro(m_registro9999->QTD_LIN); });
}
