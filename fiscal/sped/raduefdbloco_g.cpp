#include "raduefdbloco_g.h"

#include "raduefdleiaute.h"

#include <array>

namespace {

using namespace efdcampo;

constexpr TCampoEFD kCamposG001[] = {inteiro("IND_MOV")};
constexpr TCampoEFD kCamposG990[] = {inteiro("QTD_LIN_G")};

constexpr std::array<TRegistroEFD, 2> kLeiauteBlocoG = {{
    {"G001", kCamposG001},
    {"G990", kCamposG990},
}};

} // namespace

std::span<const TRegistroEFD> LeiauteBlocoG()
{
    return kLeiauteBlocoG;
}

TBloco_G::TBloco_G(TBloco_0 *bloco0)
    : TBlocoEFDMoldura(bloco0, 'G', LeiauteBlocoG(), {"G110", "G125", "G126", "G130", "G140"})
{
    criar();
}

TBloco_G::~TBloco_G()
{
    liberar();
}

void TBloco_G::criar()
{
    m_registroG001 = std::make_unique<TRegistroG001>();
    m_registroG990 = std::make_unique<TRegistroG990>();
    m_contadores.Zerar();
}

void TBloco_G::liberar()
{
    m_registroG001.reset();
    m_registroG990.reset();
}

void TBloco_G::CriarRegistros()
{
    criar();
}

void TBloco_G::LiberarRegistros()
{
    liberar();
}

void TBloco_G::LimparRegistros()
{
    liberar();
    Linhas().clear();
    criar();
}

void TBloco_G::WriteRegistroG001()
{
    if (!m_registroG001 || !m_registroG990)
        return;
    gravarAbertura(*m_registroG001, m_registroG990->QTD_LIN_G);
}

void TBloco_G::WriteRegistroG990()
{
    if (m_registroG990)
        gravarFechamento(m_registroG990->QTD_LIN_G);
}
