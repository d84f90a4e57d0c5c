/*
 * Carries the NF-e settings to and from an INI document and works out the folders where NF-e files
 * go. Each group's GravarIni and LerIni run the base class first, then handle their own keys in
 * the section named by SessaoIni, and do nothing more when that name is empty. Reads that need
 * normalising or a dependent field go through the setters, so loaded values obey the same rules as
 * values set in code. Keys must match between the two methods of a group, and ChaveCryptINI has to
 * be set before either call for the security code to take part.
 */
#include "radunfeconfiguracoes.h"

#include "dfeconfini.h"
#include "radudfe.h"
#include "vx_inidocument.h"

// ===========================================================================
// TGeralConfNFe

TGeralConfNFe::TGeralConfNFe(TConfiguracoes *AOwner) : TGeralConf(AOwner) {}

// The enum and its numeric code change together here; new notes take their mod from the code, so
// m_modeloDF must not be assigned elsewhere on its own. moNFCe gives 65 and every other value
// gives 55.
void TGeralConfNFe::setModeloDF(TdfeModeloDF valor)
{
    m_modeloDF = valor;
    m_modeloDFCodigo = valor == moNFCe ? 65 : 55;
}

void TGeralConfNFe::setIdCSC(const QString &valor)
{
    // An unchanged value returns early, so an empty text on a fresh object leaves the id empty.
    // Once an id is stored, an empty text fails the conversion and gives "000000".
    if (valor == m_idCSC)
        return;
    bool ok = false;
    const qint64 numero = valor.trimmed().toLongLong(&ok);
    // Justifying pads but does not cut: " 12 " becomes "000012", while "1234567" keeps its seven
    // digits.
    m_idCSC = QString::number(ok ? numero : 0).rightJustified(6, QLatin1Char('0'));
}

void TGeralConfNFe::setCSC(const QString &valor)
{
    if (valor == m_csc)
        return;
    // Only the outer blanks go; case and inner characters stay as entered.
    m_csc = valor.trimmed();
}

void TGeralConfNFe::GravarIni(TVXIniDocument &AIni) const
{
    TGeralConf::GravarIni(AIni);
    const QString s = Configuracoes()->SessaoIni;
    // The base settings have already been dealt with at this point; an empty section name skips
    // only the NF-e keys.
    if (s.isEmpty())
        return;
    dfeconfini::gravar(AIni, s, QStringLiteral("IdCSC"), IdCSC());
    // The security code is a secret: scrambled like the passwords, and not
    // written at all without a key.
    if (!Configuracoes()->ChaveCryptINI.isEmpty())
        dfeconfini::gravar(AIni, s, QStringLiteral("CSC"), Configuracoes()->CifrarINI(CSC().toUtf8()));
    // LerIni casts the stored integers straight back to these enumerations, so their numeric
    // values are part of the file format. Renumbering an enumerator would change the meaning of
    // existing INI files.
    dfeconfini::gravar(AIni, s, QStringLiteral("ModeloDF"), ModeloDF());
    dfeconfini::gravar(AIni, s, QStringLiteral("VersaoDF"), VersaoDF());
    dfeconfini::gravarBool(AIni, s, QStringLiteral("AtualizarXMLCancelado"), AtualizarXMLCancelado);
    dfeconfini::gravar(AIni, s, QStringLiteral("VersaoQRCode"), VersaoQRCode);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("CamposFatObrigatorios"), CamposFatObrigatorios);
    dfeconfini::gravar(AIni, s, QStringLiteral("TagNT2018005"), ForcarGerarTagRejeicao938);
    dfeconfini::gravar(AIni, s, QStringLiteral("ForcarGerarTagRejeicao906"), ForcarGerarTagRejeicao906);
}

void TGeralConfNFe::LerIni(const TVXIniDocument &AIni)
{
    TGeralConf::LerIni(AIni);
    const QString s = Configuracoes()->SessaoIni;
    if (s.isEmpty())
        return;
    // The current value goes in as the fallback; if it comes back unchanged, the setter returns
    // early and an id never set stays empty instead of turning into "000000".
    setIdCSC(dfeconfini::lerStr(AIni, s, QStringLiteral("IdCSC"), IdCSC()));
    // Without a key the code held in memory is left alone, matching GravarIni, which writes none
    // in that case.
    if (!Configuracoes()->ChaveCryptINI.isEmpty()) {
        // An absent entry also keeps the present code. A present one is unscrambled and decoded as
        // UTF-8, the encoding GravarIni used before scrambling.
        if (const auto csc = AIni.readString(s, QStringLiteral("CSC")))
            setCSC(QString::fromUtf8(Configuracoes()->DecifrarINI(*csc)));
    }
    // The setter is needed here because it brings ModeloDFCodigo along; writing the enum alone
    // would leave the old 55 or 65 behind.
    setModeloDF(TdfeModeloDF(dfeconfini::lerInt(AIni, s, QStringLiteral("ModeloDF"), ModeloDF())));
    setVersaoDF(TdfeVersaoDF(dfeconfini::lerInt(AIni, s, QStringLiteral("VersaoDF"), VersaoDF())));
    AtualizarXMLCancelado =
        dfeconfini::lerBool(AIni, s, QStringLiteral("AtualizarXMLCancelado"), AtualizarXMLCancelado);
    VersaoQRCode =
        TdfeVersaoQrCode(dfeconfini::lerInt(AIni, s, QStringLiteral("VersaoQRCode"), VersaoQRCode));
    CamposFatObrigatorios =
        dfeconfini::lerBool(AIni, s, QStringLiteral("CamposFatObrigatorios"), CamposFatObrigatorios);
    // The key differs from the property's name and must stay the same as in GravarIni, or saved
    // values would no longer be found.
    ForcarGerarTagRejeicao938 = TForcarGeracaoTag(
        dfeconfini::lerInt(AIni, s, QStringLiteral("TagNT2018005"), ForcarGerarTagRejeicao938));
    ForcarGerarTagRejeicao906 = TForcarGeracaoTag(
        dfeconfini::lerInt(AIni, s, QStringLiteral("ForcarGerarTagRejeicao906"), ForcarGerarTagRejeicao906));
}

// ===========================================================================
// TArquivosConfNFe

TArquivosConfNFe::TArquivosConfNFe(TConfiguracoes *AOwner) : TArquivosConf(AOwner) {}

void TArquivosConfNFe::GravarIni(TVXIniDocument &AIni) const
{
    TArquivosConf::GravarIni(AIni);
    const QString s = Configuracoes()->SessaoIni;
    if (s.isEmpty())
        return;
    // The folders are written as configured, before GetPath adds any company, date or model part
    // to them.
    dfeconfini::gravarBool(AIni, s, QStringLiteral("SalvarEvento"), SalvarEvento);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("SalvarApenasNFeProcessadas"), SalvarApenasNFeProcessadas);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("EmissaoPathNFe"), EmissaoPathNFe);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("NormatizarMunicipios"), NormatizarMunicipios);
    dfeconfini::gravar(AIni, s, QStringLiteral("PathNFe"), PathNFe);
    dfeconfini::gravar(AIni, s, QStringLiteral("PathInu"), PathInu);
    dfeconfini::gravar(AIni, s, QStringLiteral("PathEvento"), PathEvento);
    dfeconfini::gravar(AIni, s, QStringLiteral("PathArquivoMunicipios"), PathArquivoMunicipios);
}

void TArquivosConfNFe::LerIni(const TVXIniDocument &AIni)
{
    TArquivosConf::LerIni(AIni);
    const QString s = Configuracoes()->SessaoIni;
    if (s.isEmpty())
        return;
    // Every read passes the property's present value as its fallback, so the order of these lines
    // does not matter.
    SalvarEvento = dfeconfini::lerBool(AIni, s, QStringLiteral("SalvarEvento"), SalvarEvento);
    SalvarApenasNFeProcessadas = dfeconfini::lerBool(AIni, s, QStringLiteral("SalvarApenasNFeProcessadas"),
                                                     SalvarApenasNFeProcessadas);
    EmissaoPathNFe = dfeconfini::lerBool(AIni, s, QStringLiteral("EmissaoPathNFe"), EmissaoPathNFe);
    NormatizarMunicipios =
        dfeconfini::lerBool(AIni, s, QStringLiteral("NormatizarMunicipios"), NormatizarMunicipios);
    PathNFe = dfeconfini::lerStr(AIni, s, QStringLiteral("PathNFe"), PathNFe);
    PathInu = dfeconfini::lerStr(AIni, s, QStringLiteral("PathInu"), PathInu);
    PathEvento = dfeconfini::lerStr(AIni, s, QStringLiteral("PathEvento"), PathEvento);
    PathArquivoMunicipios =
        dfeconfini::lerStr(AIni, s, QStringLiteral("PathArquivoMunicipios"), PathArquivoMunicipios);
}

QString TArquivosConfNFe::GetPathNFe(const QDateTime &Data, const QString &CNPJ, const QString &IE,
                                     int Modelo)
{
    QString modelo;
    switch (Modelo) {
    case 0:
        // Model 0 lets the component name the document; settings created without an owner fall
        // back to "NFe", which avoids dereferencing a null owner.
        modelo =
            Configuracoes()->Owner() ? Configuracoes()->Owner()->GetNomeModeloDFe() : QStringLiteral("NFe");
        break;
    case 55:
        modelo = QStringLiteral("NFe");
        break;
    case 65:
        modelo = QStringLiteral("NFCe");
        break;
    default:
        break;
    }
    // The model name goes in twice, as the folder literal and as the model argument. For a model
    // other than 0, 55 or 65 both are empty.
    return GetPath(PathNFe, modelo, CNPJ, IE, Data, modelo);
}

QString TArquivosConfNFe::GetPathInu(const QString &CNPJ, const QString &IE)
{
    // The invalid date and empty model are deliberate arguments: voiding files are filed under the
    // literal "Inu" with no model name.
    return GetPath(PathInu, QStringLiteral("Inu"), CNPJ, IE, QDateTime(), QString());
}

QString TArquivosConfNFe::GetPathEvento(TdfeTpEvento tipoEvento, const QString &CNPJ, const QString &IE,
                                        const QDateTime &Data)
{
    return GetPathEventoDe(PathEvento, tipoEvento, CNPJ, IE, Data);
}

// ===========================================================================
// TConfiguracoesNFe

TConfiguracoesNFe::TConfiguracoesNFe(QObject *AOwner) : TConfiguracoesDe(AOwner)
{
    // Both groups test this name before handling their NF-e keys, so it has to be non-empty for
    // those settings to be kept at all.
    SessaoIni = QStringLiteral("NFe");
    // The groups are made here, through this class's slots.
    WebServices().ResourceName = QStringLiteral("DIReVUdUvizeduz");
}
