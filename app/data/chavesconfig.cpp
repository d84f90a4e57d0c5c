#include "chavesconfig.h"

#include "vx_inifile.h"

#include <array>

namespace {

struct TChavePadrao
{
    const char *nome;
    const char *padrao;
};

// By TChaveConfig; the lengths are those the stored texts were made with.
constexpr std::array<TChavePadrao, 5> kChavesConfig{{
    {"SAT", "TVSATREDECFG1"},
    {"PROXY", "TVPRX"},
    {"CERTIFICADO", "TVNFECERTCFG1"},
    {"NFSE", "TVNFSEWEB01"},
    {"EMAIL", "tvmailsendcf"},
}};

const TChavePadrao &chavePadrao(TChaveConfig chave)
{
    return kChavesConfig.at(static_cast<std::size_t>(chave));
}

} // namespace

namespace chavesconfig {

QString nome(TChaveConfig chave)
{
    return QString::fromLatin1(chavePadrao(chave).nome);
}

QString padrao(TChaveConfig chave)
{
    return QString::fromLatin1(chavePadrao(chave).padrao);
}

} // namespace chavesconfig

QString ChaveConfig(TChaveConfig chave)
{
    const QString lida =
        LoadConfig(QStringLiteral("CHAVES"), chavesconfig::nome(chave), QString()).toString().trimmed();
    return lida.isEmpty() ? chavesconfig::padrao(chave) : lida;
}
