#include "raduefdbloco_c.h"

#include "raduefdleiaute.h"

#include <array>

namespace {

using namespace efdcampo;

constexpr TCampoEFD kCamposC001[] = {inteiro("IND_MOV")};
constexpr TCampoEFD kCamposC990[] = {inteiro("QTD_LIN_C")};

constexpr std::array<TRegistroEFD, 2> kLeiauteBlocoC = {{
    {"C001", kCamposC001},
    {"C990", kCamposC990},
}};

} // namespace

std::span<const TRegistroEFD> LeiauteBlocoC()
{
    return kLeiauteBlocoC;
}

TBloco_C::TBloco_C(TRADuSPEDFiscal *owner, TBloco_0 *bloco0)
    : TBlocoEFDMoldura(bloco0, 'C', LeiauteBlocoC(),
                       {"C100", "C101", "C105", "C110", "C111", "C112", "C113", "C114", "C115", "C116",
                        "C120", "C130", "C140", "C141", "C160", "C165", "C170", "C171", "C172", "C173",
                        "C174", "C175", "C176", "C177", "C178", "C179", "C180", "C181", "C185", "C186",
                        "C190", "C191", "C195", "C197", "C300", "C310", "C320", "C321", "C330", "C350",
                        "C370", "C380", "C390", "C400", "C405", "C410", "C420", "C425", "C430", "C460",
                        "C465", "C470", "C480", "C490", "C495", "C500", "C510", "C590", "C591", "C595",
                        "C597", "C600", "C601", "C610", "C690", "C700", "C790", "C791", "C800", "C810",
                        "C850", "C855", "C857", "C860", "C870", "C890", "C895", "C897"}),
      m_owner(owner)
{
    criar();
}

TBloco_C::~TBloco_C()
{
    liberar();
}

void TBloco_C::criar()
{
    m_registroC001 = std::make_unique<TRegistroC001>();
    m_registroC990 = std::make_unique<TRegistroC990>();
    m_contadores.Zerar();
}

void TBloco_C::liberar()
{
    m_registroC001.reset();
    m_registroC990.reset();
}

void TBloco_C::CriarRegistros()
{
    criar();
}

void TBloco_C::LiberarRegistros()
{
    liberar();
}

void TBloco_C::LimparRegistros()
{
    liberar();
    Linhas().clear();
    criar();
}

void TBloco_C::WriteRegistroC001()
{
    if (!m_registroC001 || !m_registroC990)
        return;
    // A block left open keeps its C001 line; later calls add only new registers.
    if (m_registroC990->QTD_LIN_C == 0)
        gravarAbertura(*m_registroC001, m_registroC990->QTD_LIN_C);
}

void TBloco_C::WriteRegistroC990()
{
    if (m_registroC990)
        gravarFechamento(m_registroC990->QTD_LIN_C);
}
