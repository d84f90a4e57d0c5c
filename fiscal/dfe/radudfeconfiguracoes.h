#pragma once
// The settings tree of a fiscal-document component: general, web-service,
// certificate, file and technical-responsible groups. Setters that concern the
// certificate, the proxy, time-outs and the security libraries pass the value
// at once to the owning component's security facade. The tree is copied with
// Assign and kept in INI files (Windows-1252) with GravarIni/LerIni.
#include "dfeauxiliar.h"
#include "dfeconversao.h"
#include "dfeconversaoevento.h"
#include "radudfessl.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TRADuDFe;
class TConfiguracoes;
class TVXIniDocument;

class TGeralConf
{
  public:
    explicit TGeralConf(TConfiguracoes *AOwner);
    virtual ~TGeralConf() = default;
    TGeralConf(const TGeralConf &) = delete;
    TGeralConf &operator=(const TGeralConf &) = delete;

    virtual void Assign(const TGeralConf &DeGeralConf);
    virtual void GravarIni(TVXIniDocument &AIni) const;
    virtual void LerIni(const TVXIniDocument &AIni);

    TSSLLib SSLLib() const { return m_sslLib; }
    // Presets the three libraries (libCustom leaves them), then keeps the value.
    void setSSLLib(TSSLLib valor);
    TSSLCryptLib SSLCryptLib() const { return m_sslCryptLib; }
    void setSSLCryptLib(TSSLCryptLib valor);
    TSSLHttpLib SSLHttpLib() const { return m_sslHttpLib; }
    void setSSLHttpLib(TSSLHttpLib valor);
    TSSLXmlSignLib SSLXmlSignLib() const { return m_sslXmlSignLib; }
    void setSSLXmlSignLib(TSSLXmlSignLib valor);

    TdfeTipoEmissao FormaEmissao = teNormal;
    int32_t FormaEmissaoCodigo() const;
    bool Salvar = true;
    bool ExibirErroSchema = true;
    // An empty text, or one without any placeholder, reads as the default.
    QString FormatoAlerta() const;
    void setFormatoAlerta(const QString &valor) { m_formatoAlerta = valor; }
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    bool ValidarDigest = true;

  protected:
    TConfiguracoes *Configuracoes() const { return m_configuracoes; }

  private:
    void AtualizarSSLLib();

    TConfiguracoes *m_configuracoes;
    TSSLLib m_sslLib = libNone;
    TSSLCryptLib m_sslCryptLib = cryNone;
    TSSLHttpLib m_sslHttpLib = httpNone;
    TSSLXmlSignLib m_sslXmlSignLib = xsNone;
    bool m_atualizandoSSLLib = false;
    QString m_formatoAlerta;
};

class TWebServicesConf
{
  public:
    explicit TWebServicesConf(TConfiguracoes *AOwner);
    virtual ~TWebServicesConf() = default;
    TWebServicesConf(const TWebServicesConf &) = delete;
    TWebServicesConf &operator=(const TWebServicesConf &) = delete;

    // The INI file that replaces the built-in service table, when it exists.
    virtual QString LerParamsIniServicos() const;
    // The built-in table: the Qt resource named ResourceName. A missing
    // resource raises VOVUrURaZazerurar naming it.
    virtual QString LerParamsInterno() const;
    virtual void Assign(const TWebServicesConf &DeWebServicesConf);
    virtual void GravarIni(TVXIniDocument &AIni) const;
    virtual void LerIni(const TVXIniDocument &AIni);
    // Params := the INI file's text, else the built-in table.
    virtual void LoadParams();

    bool Visualizar = false;
    QString UF() const { return m_uf; }
    // Only one of the 27 state abbreviations (exact case) is taken.
    void setUF(const QString &valor);
    int32_t UFCodigo() const { return m_ufCodigo; }
    TdfeTipoAmbiente Ambiente = taHomologacao;
    int32_t AmbienteCodigo() const { return Ambiente == taProducao ? 1 : 2; }
    QString ProxyHost() const { return m_proxyHost; }
    void setProxyHost(const QString &valor);
    QString ProxyPort() const { return m_proxyPort; }
    void setProxyPort(const QString &valor);
    QString ProxyUser() const { return m_proxyUser; }
    void setProxyUser(const QString &valor);
    QString ProxyPass() const { return m_proxyPass; }
    void setProxyPass(const QString &valor);
    uint32_t AguardarConsultaRet = 0;
    int32_t Tentativas() const { return m_tentativas; }
    // Below 1 becomes 5.
    void setTentativas(int32_t valor);
    uint32_t IntervaloTentativas() const { return m_intervaloTentativas; }
    // Up to 1000 becomes 1000.
    void setIntervaloTentativas(uint32_t valor);
    bool AjustaAguardaConsultaRet = false;
    bool Salvar = false;
    const QStringList &Params() const { return m_params; }
    void setParams(const QStringList &valor) { m_params = valor; }
    int32_t TimeOut() const { return m_timeOut; }
    void setTimeOut(int32_t valor);
    bool TimeOutPorThread() const { return m_timeOutPorThread; }
    void setTimeOutPorThread(bool valor);
    // Largest answer of a service taken, in bytes (see TDFeSSL); 0 or less
    // keeps the default.
    qint64 TamanhoMaximoResposta() const { return m_tamanhoMaximoResposta; }
    void setTamanhoMaximoResposta(qint64 valor);
    QString QuebradeLinha = QStringLiteral("|");
    TTimeZoneConf TimeZoneConf;
    TSSLType SSLType() const { return m_sslType; }
    void setSSLType(TSSLType valor);
    // Name of the built-in table and of its default override file.
    QString ResourceName = QStringLiteral("RUVaReravudo");

  protected:
    TConfiguracoes *Configuracoes() const { return m_configuracoes; }

  private:
    TConfiguracoes *m_configuracoes;
    QString m_uf = QStringLiteral("SP");
    int32_t m_ufCodigo = 35;
    QString m_proxyHost, m_proxyPort, m_proxyUser, m_proxyPass;
    int32_t m_tentativas = 5;
    uint32_t m_intervaloTentativas = 1000;
    QStringList m_params;
    int32_t m_timeOut = 5000;
    bool m_timeOutPorThread = false;
    qint64 m_tamanhoMaximoResposta = TDFeSSL::TamanhoMaximoRespostaPadrao;
    TSSLType m_sslType = LT_TLSv1_2;
};

class TCertificadosConf
{
  public:
    explicit TCertificadosConf(TConfiguracoes *AOwner);
    virtual ~TCertificadosConf() = default;
    TCertificadosConf(const TCertificadosConf &) = delete;
    TCertificadosConf &operator=(const TCertificadosConf &) = delete;

    virtual void Assign(const TCertificadosConf &DeCertificadosConf);
    virtual void GravarIni(TVXIniDocument &AIni) const;
    virtual void LerIni(const TVXIniDocument &AIni);

    QString URLPFX() const { return m_urlPFX; }
    void setURLPFX(const QString &valor);
    QString ArquivoPFX() const { return m_arquivoPFX; }
    void setArquivoPFX(const QString &valor);
    QByteArray DadosPFX() const { return m_dadosPFX; }
    void setDadosPFX(const QByteArray &valor);
    QString NumeroSerie() const { return m_numeroSerie; }
    // Blanks removed, upper-cased, trimmed.
    void setNumeroSerie(const QString &valor);
    // Kept in memory only scrambled under a key made when it is set.
    QByteArray Senha() const;
    void setSenha(const QByteArray &valor);
    bool VerificarValidade = true;

  protected:
    TConfiguracoes *Configuracoes() const { return m_configuracoes; }

  private:
    TConfiguracoes *m_configuracoes;
    QString m_urlPFX, m_arquivoPFX, m_numeroSerie;
    QByteArray m_dadosPFX;
    QString m_senhaCifrada;
    QString m_chaveSenha;
};

enum TTagOrdenacaoPath : uint8_t { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

struct TOrdenacaoPathItem
{
    TTagOrdenacaoPath Item = opNenhum;
    QString GetDisplayName() const;
};

struct TDownloadConf
{
    QString PathDownload;
    bool SepararPorNome = false;
};

class TArquivosConf
{
  public:
    explicit TArquivosConf(TConfiguracoes *AOwner);
    virtual ~TArquivosConf() = default;
    TArquivosConf(const TArquivosConf &) = delete;
    TArquivosConf &operator=(const TArquivosConf &) = delete;

    virtual void Assign(const TArquivosConf &DeArquivosConf);
    virtual void GravarIni(TVXIniDocument &AIni) const;
    virtual void LerIni(const TVXIniDocument &AIni);
    // Folder for a document, made of the levels OrdenacaoPath names (filled
    // from the Separar* flags the first time); created when missing. An
    // invalid Data stands for now.
    virtual QString GetPath(const QString &APath, const QString &ALiteral, const QString &CNPJ = QString(),
                            const QString &IE = QString(), const QDateTime &Data = QDateTime(),
                            const QString &ModeloDescr = QString());
    QString GetPathDownload(const QString &xNome = QString(), const QString &CNPJ = QString(),
                            const QString &IE = QString(), const QDateTime &Data = QDateTime());
    QString GetPathEvento(TdfeTpEvento tipoEvento, const QString &xNome = QString(),
                          const QString &CNPJ = QString(), const QString &IE = QString(),
                          const QDateTime &Data = QDateTime());

    // Reading trims, adds the final "/" and keeps the result; empty reads as
    // the default beside the program.
    QString PathSalvar() const;
    void setPathSalvar(const QString &valor) { m_pathSalvar = valor; }
    QString PathSchemas() const;
    void setPathSchemas(const QString &valor) { m_pathSchemas = valor; }
    QString IniServicos() const;
    void setIniServicos(const QString &valor) { m_iniServicos = valor; }
    bool Salvar = true;
    bool AdicionarLiteral = false;
    bool SepararPorCNPJ = false;
    bool SepararPorIE = false;
    bool SepararPorModelo = false;
    bool SepararPorAno = false;
    bool SepararPorMes() const { return m_separarPorMes; }
    // False also turns SepararPorDia off.
    void setSepararPorMes(bool valor);
    bool SepararPorDia() const { return m_separarPorDia; }
    // True also turns SepararPorMes on.
    void setSepararPorDia(bool valor);
    std::vector<TOrdenacaoPathItem> OrdenacaoPath;
    TDownloadConf DownloadDFe;

  protected:
    TConfiguracoes *Configuracoes() const { return m_configuracoes; }
    // The event folder of a document family: GetPath with the root and the
    // literal "Evento", then, when AdicionarLiteral is on, "/" and the event
    // type's own folder ("Cancelamento", ...), created when missing.
    QString GetPathEventoDe(const QString &raiz, TdfeTpEvento tipoEvento, const QString &CNPJ,
                            const QString &IE, const QDateTime &Data);

  private:
    QString baseDownload(const QString &xNome);

    TConfiguracoes *m_configuracoes;
    mutable QString m_pathSalvar, m_pathSchemas, m_iniServicos;
    bool m_separarPorMes = false;
    bool m_separarPorDia = false;
};

class TRespTecConf
{
  public:
    explicit TRespTecConf(TConfiguracoes *AOwner);
    virtual ~TRespTecConf() = default;
    TRespTecConf(const TRespTecConf &) = delete;
    TRespTecConf &operator=(const TRespTecConf &) = delete;

    virtual void Assign(const TRespTecConf &DeRespTecConf);
    virtual void GravarIni(TVXIniDocument &AIni) const;
    virtual void LerIni(const TVXIniDocument &AIni);

    int32_t IdCSRT = 0;
    QString CSRT;

  protected:
    TConfiguracoes *Configuracoes() const { return m_configuracoes; }

  private:
    TConfiguracoes *m_configuracoes;
};

// The tree. AOwner must be null or a TRADuDFe ("Owner de TConfiguracoes deve
// ser do tipo TRADuDFe"). The groups come from the Create* slots the first
// time any of them is asked for, so a descendant's slots are the ones used.
class TConfiguracoes
{
  public:
    explicit TConfiguracoes(QObject *AOwner = nullptr);
    virtual ~TConfiguracoes();
    TConfiguracoes(const TConfiguracoes &) = delete;
    TConfiguracoes &operator=(const TConfiguracoes &) = delete;

    virtual void Assign(TConfiguracoes &DeConfiguracoes);
    virtual void GravarIni(TVXIniDocument &AIni);
    virtual void LerIni(const TVXIniDocument &AIni);

    TGeralConf &Geral();
    TWebServicesConf &WebServices();
    TCertificadosConf &Certificados();
    TArquivosConf &Arquivos();
    TRespTecConf &RespTec();

    // INI section of the model's own keys; empty: those keys are skipped.
    QString SessaoIni;
    // Scrambles passwords and the CSRT written to an INI; empty: they are
    // neither written nor read.
    QByteArray ChaveCryptINI;

    // The component whose facade receives the forwarded values; may be null.
    TRADuDFe *Owner() const { return m_owner; }
    // The facade of the owner, or null without owner.
    TDFeSSL *SSL() const;

    // Scrambling of secrets in INI files (Base64 text; empty in, empty out).
    QString CifrarINI(const QByteArray &valor) const;
    QByteArray DecifrarINI(const QString &valor) const;

  protected:
    virtual std::unique_ptr<TGeralConf> CreateGeralConf();
    virtual std::unique_ptr<TWebServicesConf> CreateWebServicesConf();
    virtual std::unique_ptr<TCertificadosConf> CreateCertificadosConf();
    virtual std::unique_ptr<TArquivosConf> CreateArquivosConf();
    virtual std::unique_ptr<TRespTecConf> CreateRespTecConf();

  private:
    void CriarGrupos();

    TRADuDFe *m_owner = nullptr;
    std::unique_ptr<TGeralConf> m_geral;
    std::unique_ptr<TWebServicesConf> m_webServices;
    std::unique_ptr<TCertificadosConf> m_certificados;
    std::unique_ptr<TArquivosConf> m_arquivos;
    std::unique_ptr<TRespTecConf> m_respTec;
};
