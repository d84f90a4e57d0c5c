#include "raduefdbloco_b.h"

#include "raduefdleiaute.h"

#include <array>

namespace {

using namespace efdcampo;

constexpr TCampoEFD kCamposB001[] = {inteiro("IND_MOV")};
constexpr TCampoEFD kCamposB990[] = {inteiro("QTD_LIN_B")};

constexpr std::array<TRegistroEFD, 2> kLeiauteBlocoB = {{
    {"B001", kCamposB001},
    {"B990", kCamposB990},
}};

} // namespace

std::span<const TRegistroEFD> LeiauteBlocoB()
{
    return kLeiauteBlocoB;
}

TBloco_B::TBloco_B(TBloco_0 *bloco0)
    : TBlocoEFDMoldura(
          bloco0, 'B', LeiauteBlocoB(),
          {"B020", "B025", "B030", "B035", "B350", "B420", "B440", "B460", "B470", "B500", "B510"})
{
    criar();
}

TBloco_B::~TBloco_B()
{
    liberar();
}

void TBloco_B::criar()
{
    m_registroB001 = std::make_unique<TRegistroB001>();
    m_registroB990 = std::make_unique<TRegistroB990>();
    m_contadores.Zerar();
}

void TBloco_B::liberar()
{
    m_registroB001.reset();
    m_registroB990.reset();
}

void TBloco_B::CriarRegistros()
{
    criar();
}

void TBloco_B::LiberarRegistros()
{
    liberar();
}

void TBloco_B::LimparRegistros()
{
    liberar();
    Linhas().clear();
    criar();
}

void TBloco_B::WriteRegistroB001()
{
    if (!m_registroB001 || !m_registroB990)
        return;
    gravarAbertura(*m_registroB001, m_registroB990->QTD_LIN_B);
}

void TBloco_B::WriteRegistroB990()
{
    if (m_registroB990)
        gravarFechamento(m_registroB990->QTD_LIN_B);
}
