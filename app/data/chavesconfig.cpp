/*
 * Looks up the key for each kind of stored secret and uses it to tell scrambled texts from clear
 * ones. ChaveConfig prefers the INI setting over the table's default, and both secret functions
 * take their key from it.
 */
#include "chavesconfig.h"

#include "vx_cripto.h"
#include "vx_inifile.h"

#include <array>

namespace {

struct TChavePadrao
{
    const char *nome;
    const char *padrao;
};

// By TChaveConfig; the lengths are those the stored texts were made with.
constexpr std::array<TChavePadrao, 7> kChavesConfig{{
    {"SAT", "TVSATREDECFG1"},
    {"PROXY", "TVPRX"},
    {"CERTIFICADO", "TVNFECERTCFG1"},
    {"NFSE", "TVNFSEWEB01"},
    {"EMAIL", "tvmailsendcf"},
    {"IBPT", "TVIBPTTOKEN1"},
    {"CSC", "TVNFCECSC01"},
}};

const TChavePadrao &chavePadrao(TChaveConfig chave)
{
    // The enum value is the index, so table and enum must keep the same order: Email is 4 and
    // gives the "EMAIL" row.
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

bool SegredoEmClaro(const QString &guardado, TChaveConfig chave)
{
    if (guardado.isEmpty())
        return false;
    // A scrambled form takes 4 + 4n characters.
    if (guardado.size() % 4 != 0)
        return true;
    // Ten characters were already judged clear by length; twelve get here, where an exception from
    // Decripta marks the text as clear.
    try {
        Decripta(guardado, ChaveConfig(chave));
        return false;
    } catch (const std::exception &) {
        return true;
    }
}

QString SegredoLido(const QString &guardado, TChaveConfig chave)
{
    return SegredoEmClaro(guardado, chave) ? guardado : Decripta(guardado, ChaveConfig(chave));
}
