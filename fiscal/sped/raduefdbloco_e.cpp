#include "raduefdbloco_e.h"

#include "raduefdleiaute.h"

#include <array>

namespace {

using namespace efdcampo;

constexpr TCampoEFD kCamposE001[] = {inteiro("IND_MOV")};
constexpr TCampoEFD kCamposE990[] = {inteiro("QTD_LIN_E")};

constexpr std::array<TRegistroEFD, 2> kLeiauteBlocoE = {{
    {"E001", kCamposE001},
    {"E990", kCamposE990},
}};

} // namespace

std::span<const TRegistroEFD> LeiauteBlocoE()
{
    return kLeiauteBlocoE;
}

TBloco_E::TBloco_E(TBloco_0 *bloco0)
    : TBlocoEFDMoldura(bloco0, 'E', LeiauteBlocoE(),
                       {"E100", "E110", "E111", "E112", "E113", "E115", "E116", "E200",
                        "E210", "E220", "E230", "E240", "E250", "E300", "E310", "E311",
                        "E312", "E313", "E316", "E500", "E510", "E520", "E530", "E531"})
{
    criar();
}

TBloco_E::~TBloco_E()
{
    liberar();
}

void TBloco_E::criar()
{
    m_registroE001 = std::make_unique<TRegistroE001>();
    m_registroE990 = std::make_unique<TRegistroE990>();
    m_contadores.Zerar();
}

void TBloco_E::liberar()
{
    m_registroE001.reset();
    m_registroE990.reset();
}

void TBloco_E::CriarRegistros()
{
    criar();
}

void TBloco_E::LiberarRegistros()
{
    liberar();
}

void TBloco_E::LimparRegistros()
{
    liberar();
    Linhas().clear();
    criar();
}

void TBloco_E::WriteRegistroE001()
{
    if (!m_registroE001 || !m_registroE990)
        return;
    gravarAbertura(*m_registroE001, m_registroE990->QTD_LIN_E);
}

void TBloco_E::WriteRegistroE990()
{
    if (m_registroE990)
        gravarFechamento(m_registroE990->QTD_LIN_E);
}
