#include "radunfeconfiguracoes.h"

#include "radudfe.h"
#include "radudfeexception.h"
#include "vx_inidocument.h"

#include <QDir>

namespace {

// INI values the way the framework's settings keep them: integers as decimal
// text, Booleans "1"/"0".
void gravarCfgNFe(TVXIniDocument &ini, const QString &sec, const QString &chave, const QString &valor)
{
    ini.writeString(sec, chave, valor);
}
void gravarCfgNFe(TVXIniDocument &ini, const QString &sec, const QString &chave, qint64 valor)
{
    ini.writeString(sec, chave, QString::number(valor));
}
void gravarBoolCfgNFe(TVXIniDocument &ini, const QString &sec, const QString &chave, bool valor)
{
    ini.writeString(sec, chave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}
QString lerStrCfgNFe(const TVXIniDocument &ini, const QString &sec, const QString &chave,
                     const QString &padrao)
{
    return ini.readString(sec, chave).value_or(padrao);
}
qint64 lerIntCfgNFe(const TVXIniDocument &ini, const QString &sec, const QString &chave, qint64 padrao)
{
    const auto v = ini.readString(sec, chave);
    if (!v)
        return padrao;
    bool ok = false;
    const qint64 n = v->trimmed().toLongLong(&ok);
    return ok ? n : padrao;
}
bool lerBoolCfgNFe(const TVXIniDocument &ini, const QString &sec, const QString &chave, bool padrao)
{
    return lerIntCfgNFe(ini, sec, chave, padrao ? 1 : 0) != 0;
}

} // namespace

// ===========================================================================
// TGeralConfNFe

TGeralConfNFe::TGeralConfNFe(TConfiguracoes *AOwner) : TGeralConf(AOwner) {}

void TGeralConfNFe::setModeloDF(TdfeModeloDF valor)
{
    m_modeloDF = valor;
    m_modeloDFCodigo = valor == moNFCe ? 65 : 55;
}

void TGeralConfNFe::setIdCSC(const QString &valor)
{
    if (valor == m_idCSC)
        return;
    bool ok = false;
    const qint64 numero = valor.trimmed().toLongLong(&ok);
    m_idCSC = QString::number(ok ? numero : 0).rightJustified(6, QLatin1Char('0'));
}

void TGeralConfNFe::setCSC(const QString &valor)
{
    if (valor == m_csc)
        return;
    m_csc = valor.trimmed();
}

void TGeralConfNFe::GravarIni(TVXIniDocument &AIni) const
{
    TGeralConf::GravarIni(AIni);
    const QString s = Configuracoes()->SessaoIni;
    if (s.isEmpty())
        return;
    gravarCfgNFe(AIni, s, QStringLiteral("IdCSC"), IdCSC());
    // The security code is a secret: scrambled like the passwords, and not
    // written at all without a key.
    if (!Configuracoes()->ChaveCryptINI.isEmpty())
        gravarCfgNFe(AIni, s, QStringLiteral("CSC"), Configuracoes()->CifrarINI(CSC().toUtf8()));
    gravarCfgNFe(AIni, s, QStringLiteral("ModeloDF"), ModeloDF());
    gravarCfgNFe(AIni, s, QStringLiteral("VersaoDF"), VersaoDF());
    gravarBoolCfgNFe(AIni, s, QStringLiteral("AtualizarXMLCancelado"), AtualizarXMLCancelado);
    gravarCfgNFe(AIni, s, QStringLiteral("VersaoQRCode"), VersaoQRCode);
    gravarBoolCfgNFe(AIni, s, QStringLiteral("CamposFatObrigatorios"), CamposFatObrigatorios);
    gravarCfgNFe(AIni, s, QStringLiteral("TagNT2018005"), ForcarGerarTagRejeicao938);
    gravarCfgNFe(AIni, s, QStringLiteral("ForcarGerarTagRejeicao906"), ForcarGerarTagRejeicao906);
}

void TGeralConfNFe::LerIni(const TVXIniDocument &AIni)
{
    TGeralConf::LerIni(AIni);
    const QString s = Configuracoes()->SessaoIni;
    if (s.isEmpty())
        return;
    setIdCSC(lerStrCfgNFe(AIni, s, QStringLiteral("IdCSC"), IdCSC()));
    if (!Configuracoes()->ChaveCryptINI.isEmpty()) {
        if (const auto csc = AIni.readString(s, QStringLiteral("CSC")))
            setCSC(QString::fromUtf8(Configuracoes()->DecifrarINI(*csc)));
    }
    setModeloDF(TdfeModeloDF(lerIntCfgNFe(AIni, s, QStringLiteral("ModeloDF"), ModeloDF())));
    setVersaoDF(TdfeVersaoDF(lerIntCfgNFe(AIni, s, QStringLiteral("VersaoDF"), VersaoDF())));
    AtualizarXMLCancelado =
        lerBoolCfgNFe(AIni, s, QStringLiteral("AtualizarXMLCancelado"), AtualizarXMLCancelado);
    VersaoQRCode = TdfeVersaoQrCode(lerIntCfgNFe(AIni, s, QStringLiteral("VersaoQRCode"), VersaoQRCode));
    CamposFatObrigatorios =
        lerBoolCfgNFe(AIni, s, QStringLiteral("CamposFatObrigatorios"), CamposFatObrigatorios);
    ForcarGerarTagRejeicao938 =
        TForcarGeracaoTag(lerIntCfgNFe(AIni, s, QStringLiteral("TagNT2018005"), ForcarGerarTagRejeicao938));
    ForcarGerarTagRejeicao906 = TForcarGeracaoTag(
        lerIntCfgNFe(AIni, s, QStringLiteral("ForcarGerarTagRejeicao906"), ForcarGerarTagRejeicao906));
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
    gravarBoolCfgNFe(AIni, s, QStringLiteral("SalvarEvento"), SalvarEvento);
    gravarBoolCfgNFe(AIni, s, QStringLiteral("SalvarApenasNFeProcessadas"), SalvarApenasNFeProcessadas);
    gravarBoolCfgNFe(AIni, s, QStringLiteral("EmissaoPathNFe"), EmissaoPathNFe);
    gravarBoolCfgNFe(AIni, s, QStringLiteral("NormatizarMunicipios"), NormatizarMunicipios);
    gravarCfgNFe(AIni, s, QStringLiteral("PathNFe"), PathNFe);
    gravarCfgNFe(AIni, s, QStringLiteral("PathInu"), PathInu);
    gravarCfgNFe(AIni, s, QStringLiteral("PathEvento"), PathEvento);
    gravarCfgNFe(AIni, s, QStringLiteral("PathArquivoMunicipios"), PathArquivoMunicipios);
}

void TArquivosConfNFe::LerIni(const TVXIniDocument &AIni)
{
    TArquivosConf::LerIni(AIni);
    const QString s = Configuracoes()->SessaoIni;
    if (s.isEmpty())
        return;
    SalvarEvento = lerBoolCfgNFe(AIni, s, QStringLiteral("SalvarEvento"), SalvarEvento);
    SalvarApenasNFeProcessadas =
        lerBoolCfgNFe(AIni, s, QStringLiteral("SalvarApenasNFeProcessadas"), SalvarApenasNFeProcessadas);
    EmissaoPathNFe = lerBoolCfgNFe(AIni, s, QStringLiteral("EmissaoPathNFe"), EmissaoPathNFe);
    NormatizarMunicipios =
        lerBoolCfgNFe(AIni, s, QStringLiteral("NormatizarMunicipios"), NormatizarMunicipios);
    PathNFe = lerStrCfgNFe(AIni, s, QStringLiteral("PathNFe"), PathNFe);
    PathInu = lerStrCfgNFe(AIni, s, QStringLiteral("PathInu"), PathInu);
    PathEvento = lerStrCfgNFe(AIni, s, QStringLiteral("PathEvento"), PathEvento);
    PathArquivoMunicipios =
        lerStrCfgNFe(AIni, s, QStringLiteral("PathArquivoMunicipios"), PathArquivoMunicipios);
}

QString TArquivosConfNFe::GetPathNFe(const QDateTime &Data, const QString &CNPJ, const QString &IE,
                                     int Modelo)
{
    QString modelo;
    switch (Modelo) {
    case 0:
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
    return GetPath(PathNFe, modelo, CNPJ, IE, Data, modelo);
}

QString TArquivosConfNFe::GetPathInu(const QString &CNPJ, const QString &IE)
{
    return GetPath(PathInu, QStringLiteral("Inu"), CNPJ, IE, QDateTime(), QString());
}

QString TArquivosConfNFe::GetPathEvento(TdfeTpEvento tipoEvento, const QString &CNPJ, const QString &IE,
                                        const QDateTime &Data)
{
    QString dir = GetPath(PathEvento, QStringLiteral("Evento"), CNPJ, IE, Data, QString());
    if (AdicionarLiteral) {
        if (!dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        dir += TpEventoToNome(tipoEvento);
        if (!QDir().mkpath(dir))
            throw VOVUrURaZazerurar(QStringLiteral("Não foi possível criar a pasta: ") + dir);
    }
    return dir;
}

// ===========================================================================
// TConfiguracoesNFe

TConfiguracoesNFe::TConfiguracoesNFe(QObject *AOwner) : TConfiguracoes(AOwner)
{
    SessaoIni = QStringLiteral("NFe");
    // The groups are made here, through this class's slots.
    WebServices().ResourceName = QStringLiteral("DIReVUdUvizeduz");
}

TGeralConfNFe &TConfiguracoesNFe::Geral()
{
    return static_cast<TGeralConfNFe &>(TConfiguracoes::Geral());
}

TArquivosConfNFe &TConfiguracoesNFe::Arquivos()
{
    return static_cast<TArquivosConfNFe &>(TConfiguracoes::Arquivos());
}

std::unique_ptr<TGeralConf> TConfiguracoesNFe::CreateGeralConf()
{
    return std::make_unique<TGeralConfNFe>(this);
}

std::unique_ptr<TArquivosConf> TConfiguracoesNFe::CreateArquivosConf()
{
    return std::make_unique<TArquivosConfNFe>(this);
}
