#include "raduefdbloco_d.h"

#include "raduefdleiaute.h"

#include <array>

namespace {

using namespace efdcampo;

constexpr TCampoEFD kCamposD001[] = {inteiro("IND_MOV")};
constexpr TCampoEFD kCamposD990[] = {inteiro("QTD_LIN_D")};

constexpr std::array<TRegistroEFD, 2> kLeiauteBlocoD = {{
    {"D001", kCamposD001},
    {"D990", kCamposD990},
}};

} // namespace

std::span<const TRegistroEFD> LeiauteBlocoD()
{
    return kLeiauteBlocoD;
}

TBloco_D::TBloco_D(TBloco_0 *bloco0)
    : TBlocoEFDMoldura(bloco0, 'D', LeiauteBlocoD(),
                       {"D100", "D101", "D110", "D120", "D130", "D140", "D150", "D160", "D161", "D162",
                        "D170", "D180", "D190", "D195", "D197", "D300", "D301", "D310", "D350", "D355",
                        "D360", "D365", "D370", "D390", "D400", "D410", "D411", "D420", "D500", "D510",
                        "D530", "D590", "D600", "D610", "D690", "D695", "D696", "D697", "D700", "D730",
                        "D731", "D735", "D737", "D750", "D760", "D761"})
{
    criar();
}

TBloco_D::~TBloco_D()
{
    liberar();
}

void TBloco_D::criar()
{
    m_registroD001 = std::make_unique<TRegistroD001>();
    m_registroD990 = std::make_unique<TRegistroD990>();
    m_contadores.Zerar();
}

void TBloco_D::liberar()
{
    m_registroD001.reset();
    m_registroD990.reset();
}

void TBloco_D::CriarRegistros()
{
    criar();
}

void TBloco_D::LiberarRegistros()
{
    liberar();
}

void TBloco_D::LimparRegistros()
{
    liberar();
    Linhas().clear();
    criar();
}

void TBloco_D::WriteRegistroD001()
{
    if (!m_registroD001 || !m_registroD990)
        return;
    gravarAbertura(*m_registroD001, m_registroD990->QTD_LIN_D);
}

void TBloco_D::WriteRegistroD990()
{
    if (m_registroD990)
        gravarFechamento(m_registroD990->QTD_LIN_D);
}
