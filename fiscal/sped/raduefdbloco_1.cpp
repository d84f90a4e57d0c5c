#include "raduefdbloco_1.h"

#include "raduefdleiaute.h"

#include <array>

namespace {

using namespace efdcampo;

constexpr TCampoEFD kCampos1001[] = {inteiro("IND_MOV")};
constexpr TCampoEFD kCampos1990[] = {inteiro("QTD_LIN_1")};

constexpr std::array<TRegistroEFD, 2> kLeiauteBloco1 = {{
    {"1001", kCampos1001},
    {"1990", kCampos1990},
}};

} // namespace

std::span<const TRegistroEFD> LeiauteBloco1()
{
    return kLeiauteBloco1;
}

TBloco_1::TBloco_1(TBloco_0 *bloco0)
    : TBlocoEFDMoldura(bloco0, '1', LeiauteBloco1(),
                       {"1010", "1100", "1105", "1110", "1200", "1210", "1250", "1255", "1300",
                        "1310", "1320", "1350", "1360", "1370", "1390", "1391", "1400", "1500",
                        "1510", "1600", "1601", "1700", "1710", "1800", "1900", "1910", "1920",
                        "1921", "1922", "1923", "1925", "1926", "1960", "1970", "1975", "1980"})
{
    criar();
}

TBloco_1::~TBloco_1()
{
    liberar();
}

void TBloco_1::criar()
{
    m_registro1001 = std::make_unique<TRegistro1001>();
    m_registro1990 = std::make_unique<TRegistro1990>();
    m_contadores.Zerar();
}

void TBloco_1::liberar()
{
    m_registro1001.reset();
    m_registro1990.reset();
}

void TBloco_1::CriarRegistros()
{
    criar();
}

void TBloco_1::LiberarRegistros()
{
    liberar();
}

void TBloco_1::LimparRegistros()
{
    liberar();
    Linhas().clear();
    criar();
}

void TBloco_1::WriteRegistro1001()
{
    if (!m_registro1001 || !m_registro1990)
        return;
    gravarAbertura(*m_registro1001, m_registro1990->QTD_LIN_1);
}

void TBloco_1::WriteRegistro1990()
{
    if (m_registro1990)
        gravarFechamento(m_registro1990->QTD_LIN_1);
}
