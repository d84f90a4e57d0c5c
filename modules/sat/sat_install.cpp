#include "sat_install.h"

#include "bibfiscal_config.h"
#include "bibfiscal_xml.h"
#include "chavesconfig.h"
#include "entrypoints.h"
#include "inicio.h"
#include "radusat.h"
#include "satradu_retorno.h"
#include "satradu_venda.h"
#include "vx_cripto.h"
#include "vx_inifile.h"

#include <QVariantMap>

#include <memory>
#include <vector>

namespace {

std::unique_ptr<TRADuSAT> &satComponente()
{
    static std::unique_ptr<TRADuSAT> c;
    return c;
}

std::vector<int> &satPassos()
{
    static std::vector<int> ids;
    return ids;
}

const char *const kSatEntradas[] = {
    "EnviarRenviarVenda1Click", "AcessaSAT",       "SATRADU_ProcessaRetorno", "SATRADU_VendaMontar",
    "CarregaUltimoCupom",       "XML_IdSAT",       "XML_BuscarSAT",           "XML_SalvarArquivoSAT",
    "TDM.SATGetCodigoAtivacao", "TDM.SATGetSignAC"};

QString satNome(const char *s)
{
    return QString::fromLatin1(s);
}

} // namespace

namespace dmsat {

TRADuSAT *SAT()
{
    return satComponente().get();
}

void CriarComponente()
{
    auto sat = std::make_unique<TRADuSAT>();
    sat->OnGetcodigoDeAtivacao = [](QString &codigo) { codigo = SATGetCodigoAtivacao(); };
    sat->OnGetsignAC = [](QString &sign) { sign = SATGetSignAC(); };
    satComponente() = std::move(sat);
    SATRADU_EsquecerConfiguracao();
}

void LiberarComponente()
{
    satComponente().reset();
    SATRADU_EsquecerConfiguracao();
}

} // namespace dmsat

QString SATGetCodigoAtivacao()
{
    const QString guardado =
        LoadConfig(QStringLiteral("SAT"), QStringLiteral("CODIGOATIVA"), QString()).toString();
    return guardado.isEmpty() ? QString() : Decripta(guardado, ChaveConfig(TChaveConfig::Sat));
}

QString SATGetSignAC()
{
    return ProgramaSATSignAC();
}

void InstallSatIssuing()
{
    entrypoints::RegisterCommand(satNome("EnviarRenviarVenda1Click"),
                                 [](QObject *) { SATRADU_Venda(false); });
    entrypoints::RegisterCommand(satNome("AcessaSAT"), [](QObject *) { AcessaSAT(); });
    entrypoints::RegisterCall(satNome("SATRADU_ProcessaRetorno"), [](QVariantMap &v) {
        TRADuSAT *sat = dmsat::SAT();
        v.insert(QStringLiteral("Result"),
                 sat && SATRADU_ProcessaRetorno(*sat, v.value(QStringLiteral("Funcao")).toString(),
                                                v.value(QStringLiteral("Silencioso")).toBool()));
    });
    entrypoints::RegisterCall(satNome("SATRADU_VendaMontar"), [](QVariantMap &v) {
        v.insert(QStringLiteral("Result"),
                 SATRADU_VendaMontar(v.value(QStringLiteral("IgnorarEmitido")).toBool(),
                                     v.value(QStringLiteral("Teste")).toBool()));
    });
    entrypoints::RegisterCall(satNome("CarregaUltimoCupom"), [](QVariantMap &v) {
        v.insert(QStringLiteral("Result"), CarregaUltimoCupom());
    });
    entrypoints::RegisterCall(satNome("XML_IdSAT"),
                              [](QVariantMap &v) { v.insert(QStringLiteral("Result"), XML_IdSAT()); });
    entrypoints::RegisterCall(satNome("XML_BuscarSAT"), [](QVariantMap &v) {
        v.insert(QStringLiteral("Result"), XML_BuscarSAT(v.value(QStringLiteral("Codigo")).toInt()));
    });
    entrypoints::RegisterCall(satNome("XML_SalvarArquivoSAT"), [](QVariantMap &v) {
        v.insert(QStringLiteral("Result"),
                 XML_SalvarArquivoSAT(v.value(QStringLiteral("Codigo")).toInt(),
                                      v.value(QStringLiteral("Arquivo")).toString()));
    });
    entrypoints::RegisterCall(satNome("TDM.SATGetCodigoAtivacao"), [](QVariantMap &v) {
        v.insert(QStringLiteral("Result"), SATGetCodigoAtivacao());
    });
    entrypoints::RegisterCall(satNome("TDM.SATGetSignAC"),
                              [](QVariantMap &v) { v.insert(QStringLiteral("Result"), SATGetSignAC()); });

    for (int id : satPassos())
        RemoverPassoInicio(id);
    satPassos() = {
        RegistrarPassoInicio(TPassoInicio::ComponentesFiscais, [](TDM &) { dmsat::CriarComponente(); }),
        RegistrarPassoInicio(TPassoInicio::LiberarComponentes, [](TDM &) { dmsat::LiberarComponente(); }),
    };
}

QStringList SatIssuingEntryPoints()
{
    QStringList nomes;
    for (const char *n : kSatEntradas)
        nomes << satNome(n);
    return nomes;
}
