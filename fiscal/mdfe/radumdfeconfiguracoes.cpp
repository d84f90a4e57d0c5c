/*
 * Carries the manifest's own settings to and from an INI document and answers the folders for
 * manifest and event files. Saving and loading come in mirrored pairs: each runs the base class's
 * half first, then asks the owning settings for the section name and handles the extra keys there,
 * so a key must be spelled alike in both halves. Each read hands in the field's current value as
 * the fallback. The root class supplies the section name and the name of the service table.
 */
#include "radumdfeconfiguracoes.h"

#include "dfeconfini.h"
#include "vx_inidocument.h"

namespace mdfe {

// ===========================================================================
// TGeralConfMDFe

TGeralConfMDFe::TGeralConfMDFe(TConfiguracoes *AOwner) : TGeralConf(AOwner) {}

void TGeralConfMDFe::GravarIni(TVXIniDocument &AIni) const
{
    TGeralConf::GravarIni(AIni);
    const QString s = Configuracoes()->SessaoIni;
    // Without a section name the manifest's key has nowhere to go; the base's half has already run
    // by then.
    if (s.isEmpty())
        return;
    dfeconfini::gravar(AIni, s, QStringLiteral("VersaoDF"), VersaoDF);
}

void TGeralConfMDFe::LerIni(const TVXIniDocument &AIni)
{
    TGeralConf::LerIni(AIni);
    const QString s = Configuracoes()->SessaoIni;
    if (s.isEmpty())
        return;
    // A number that is no version keeps the current one.
    const qint64 versao = dfeconfini::lerInt(AIni, s, QStringLiteral("VersaoDF"), VersaoDF);
    // Tested before the cast, so the enum never takes a number without a layout: a stored 7
    // matches neither version and VersaoDF stays as it was.
    if (versao == ve100 || versao == ve300)
        VersaoDF = TVersaoMDFe(versao);
}

// ===========================================================================
// TArquivosConfMDFe

TArquivosConfMDFe::TArquivosConfMDFe(TConfiguracoes *AOwner) : TArquivosConf(AOwner) {}

void TArquivosConfMDFe::GravarIni(TVXIniDocument &AIni) const
{
    TArquivosConf::GravarIni(AIni);
    const QString s = Configuracoes()->SessaoIni;
    if (s.isEmpty())
        return;
    dfeconfini::gravarBool(AIni, s, QStringLiteral("SalvarApenasMDFeProcessados"),
                           SalvarApenasMDFeProcessados);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("EmissaoPathMDFe"), EmissaoPathMDFe);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("NormatizarMunicipios"), NormatizarMunicipios);
    dfeconfini::gravar(AIni, s, QStringLiteral("PathMDFe"), PathMDFe);
    dfeconfini::gravar(AIni, s, QStringLiteral("PathEvento"), PathEvento);
    dfeconfini::gravar(AIni, s, QStringLiteral("PathArquivoMunicipios"), PathArquivoMunicipios);
}

void TArquivosConfMDFe::LerIni(const TVXIniDocument &AIni)
{
    TArquivosConf::LerIni(AIni);
    const QString s = Configuracoes()->SessaoIni;
    if (s.isEmpty())
        return;
    SalvarApenasMDFeProcessados = dfeconfini::lerBool(AIni, s, QStringLiteral("SalvarApenasMDFeProcessados"),
                                                      SalvarApenasMDFeProcessados);
    EmissaoPathMDFe = dfeconfini::lerBool(AIni, s, QStringLiteral("EmissaoPathMDFe"), EmissaoPathMDFe);
    NormatizarMunicipios =
        dfeconfini::lerBool(AIni, s, QStringLiteral("NormatizarMunicipios"), NormatizarMunicipios);
    PathMDFe = dfeconfini::lerStr(AIni, s, QStringLiteral("PathMDFe"), PathMDFe);
    PathEvento = dfeconfini::lerStr(AIni, s, QStringLiteral("PathEvento"), PathEvento);
    PathArquivoMunicipios =
        dfeconfini::lerStr(AIni, s, QStringLiteral("PathArquivoMunicipios"), PathArquivoMunicipios);
}

QString TArquivosConfMDFe::GetPathMDFe(const QDateTime &Data, const QString &CNPJ, const QString &IE)
{
    // The base takes the date after CNPJ and IE, while this method takes it first, so the
    // arguments change places here.
    return GetPath(PathMDFe, QStringLiteral("MDFe"), CNPJ, IE, Data, QStringLiteral("MDFe"));
}

QString TArquivosConfMDFe::GetPathEvento(TdfeTpEvento tipoEvento, const QString &CNPJ, const QString &IE,
                                         const QDateTime &Data)
{
    return GetPathEventoDe(PathEvento, tipoEvento, CNPJ, IE, Data);
}

// ===========================================================================
// TConfiguracoesMDFe

TConfiguracoesMDFe::TConfiguracoesMDFe(QObject *AOwner) : TConfiguracoesDe(AOwner)
{
    // The groups ask for this name at each load or save and not when they are made, so setting it
    // in the constructor's body is early enough.
    SessaoIni = QStringLiteral("MDFe");
    // The groups are made here, through this class's slots.
    WebServices().ResourceName = QStringLiteral("RADuMDFeServicos");
}

} // namespace mdfe
