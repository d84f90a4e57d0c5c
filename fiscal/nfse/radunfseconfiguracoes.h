#pragma once
// The settings tree of the NFS-e component: the fiscal-document tree with an
// NFS-e general group (the municipality, its provider, the store's access to
// the provider and everything the provider parameter files say about the
// provider's web service) and an NFS-e file group (the RPS and NFS-e folders).
//
// Setting CodigoMunicipio to a code other than 0 loads the municipality table
// "Cidades.ini" and the provider file "<xProvedor>.ini" (folders PathIniCidades
// and PathIniProvedor, the program's folder when empty) into the Config*
// groups; only that loader writes them. Both files are looked up by their
// exact names first and then without regard to letter case.
//
// Only the base tree's own keys go to INI files: none of the NFS-e values, so
// the web passwords, secret phrase, access key and request keys never do.
#include "fiscal/dfe/radudfeconfiguracoesde.h"
#include "fiscal/dfe/vuzevedideduvuv.h"
#include "nfsenfse.h"
#include "nfsetipos.h"

#include <QDateTime>
#include <QString>
#include <memory>

class TVXIniDocument;

// ---- Provider parameters, as the provider file gives them

struct TConfigGeral
{
    QString VersaoSoap;
    QString Prefixo2;
    QString Prefixo3;
    QString Prefixo4;
    QString Identificador;
    // "ENTER" in the file stands for CR LF.
    QString QuebradeLinha;
    bool UseCertificado = false;
    QString ProLinkNFSe;
    QString HomLinkNFSe;
    QString RetornoNFSe;
    QString DadosSenha;
};

struct TConfigNameSpace
{
    QString Producao;
    QString Homologacao;
};

struct TConfigAssinar
{
    bool RPS = false;
    bool Lote = false;
    bool URI = false;
    bool ConsSit = false;
    bool ConsLote = false;
    bool ConsNFSeRps = false;
    bool ConsNFSe = false;
    bool Cancelar = false;
    bool RpsGerar = false;
    bool LoteGerar = false;
    bool SubstituirRps = false;
    bool Substituir = false;
    bool AbrirSessao = false;
    bool FecharSessao = false;
    bool ConsURL = false;
};

struct TConfigXML
{
    // "ABRASF" in the file becomes "ABRASFv1" (VersaoXML "1.00") or "ABRASFv2".
    QString Layout;
    QString VersaoXML;
    QString NameSpace;
    bool Cabecalho = false;
    bool Dados = false;
    // From the municipality table when it has them, else from the provider file.
    QString VersaoDados;
    QString VersaoAtrib;
};

struct TConfigSchemas
{
    bool Validar = false;
    QString DefTipos;
    QString Cabecalho;
    QString ServicoTeste;
    QString ServicoEnviar;
    QString ServicoConSit;
    QString ServicoConLot;
    QString ServicoConRps;
    QString ServicoConNfse;
    QString ServicoCancelar;
    QString ServicoGerar;
    QString ServicoEnviarSincrono;
    QString ServicoSubstituir;
    QString ServicoAbrirSessao;
    QString ServicoFecharSessao;
    QString ServicoConsURL;
};

struct TConfigSoapAction
{
    QString Teste;
    QString Recepcionar;
    QString ConsSit;
    QString ConsLote;
    QString ConsNFSeRps;
    QString ConsNFSe;
    QString Cancelar;
    QString Gerar;
    QString RecSincrono;
    QString Substituir;
    QString AbrirSessao;
    QString FecharSessao;
    QString ConsURL;
};

// Web-service addresses, homologation (Hom*) and production (Pro*).
struct TConfigURL
{
    QString HomRecepcaoLoteRPS;
    QString HomConsultaSitLoteRPS;
    QString HomConsultaLoteRPS;
    QString HomConsultaNFSeRPS;
    QString HomConsultaNFSe;
    QString HomCancelaNFSe;
    QString HomGerarNFSe;
    QString HomRecepcaoSincrono;
    QString HomSubstituiNFSe;
    QString HomAbrirSessao;
    QString HomFecharSessao;
    QString HomConsultaURL;
    QString ProRecepcaoLoteRPS;
    QString ProConsultaSitLoteRPS;
    QString ProConsultaLoteRPS;
    QString ProConsultaNFSeRPS;
    QString ProConsultaNFSe;
    QString ProCancelaNFSe;
    QString ProGerarNFSe;
    QString ProRecepcaoSincrono;
    QString ProSubstituiNFSe;
    QString ProAbrirSessao;
    QString ProFecharSessao;
    QString ProConsultaURL;
};

// The envelope of one operation and how its message is framed.
struct TParamEnvelope
{
    QString Envelope;
    bool IncluiEncodingCab = false;
    bool IncluiEncodingDados = false;
    bool CabecalhoStr = false;
    bool DadosStr = false;
    QString TagGrupo;
    QString TagElemento;
    QString DocElemento;
    QString InfElemento;
};

struct TConfigEnvelope
{
    QString CabecalhoMsg;
    TParamEnvelope Recepcionar;
    TParamEnvelope Teste;
    TParamEnvelope ConsSit;
    TParamEnvelope ConsLote;
    TParamEnvelope ConsNFSeRps;
    TParamEnvelope ConsNFSe;
    TParamEnvelope Cancelar;
    TParamEnvelope Gerar;
    TParamEnvelope RecSincrono;
    TParamEnvelope Substituir;
    TParamEnvelope AbrirSessao;
    TParamEnvelope FecharSessao;
    TParamEnvelope ConsURL;
};

// Names of the answer groups that hold the provider's messages.
struct TConfigGrupoMsgRet
{
    QString GrupoMsg;
    QString Recepcionar;
    QString ConsSit;
    QString ConsLote;
    QString ConsNFSeRPS;
    QString ConsNFSe;
    QString Cancelar;
    QString Gerar;
    QString RecSincrono;
    QString Substituir;
    QString AbrirSessao;
    QString FecharSessao;
    QString ConsURL;
};

// What the answers have removed before they are read.
struct TConfigRemover
{
    bool QuebradeLinhaRetorno = false;
    bool EComercial = false;
    bool Tabulacao = false;
    bool TagQuebradeLinhaUnica = false;
    bool TagTransform = false;
};

// ---- The issuer

// One name/value pair of the provider's credentials block.
class TDadosSenhaParamsCollectionItem
{
  public:
    QString Param;
    QString Conteudo;
};

class TDadosSenhaParamsCollection : public VUZEvEdidedUvuv<TDadosSenhaParamsCollectionItem>
{
};

class TDadosEmitente
{
  public:
    // Copies the twelve texts.
    void Assign(const TDadosEmitente &Source);

    QString NomeFantasia;
    QString InscricaoEstadual;
    QString Endereco;
    QString Numero;
    QString CEP;
    QString Bairro;
    QString Complemento;
    QString Municipio;
    QString UF;
    QString CodigoMunicipio;
    QString Telefone;
    QString Email;
};

class TEmitenteConfNFSe
{
  public:
    // Copies the seven texts and DadosEmitente; DadosSenhaParams stays as it is.
    void Assign(const TEmitenteConfNFSe &Source);

    QString CNPJ;
    QString InscMun;
    QString RazSocial;
    QString WebUser;
    QString WebSenha;
    QString WebFraseSecr;
    QString WebChaveAcesso;
    // Assigning a collection hands it over; the one held before is freed.
    TListaPossuidaNFSe<TDadosSenhaParamsCollection> DadosSenhaParams;
    TDadosEmitente DadosEmitente;
};

// ---- The groups

class TGeralConfNFSe : public TGeralConf
{
  public:
    explicit TGeralConfNFSe(TConfiguracoes *AOwner);

    int CodigoMunicipio() const { return m_codigoMunicipio; }
    // Keeps the code; a code other than 0 loads its parameters at once
    // (CarregarParametrosMunicipio, whose exceptions reach the caller).
    void setCodigoMunicipio(int valor);
    // Loads Cidades.ini and the provider file for CodigoMunicipio. Throws
    // rtl::Exception for a missing file ("Arquivo de Parâmetro não
    // encontrado: " + the path tried first) and for a municipality without a
    // known provider ("Código do Municipio [code] não Encontrado."); what was
    // read up to then stays.
    void CarregarParametrosMunicipio();

    TnfseProvedor Provedor() const { return m_provedor; }
    QString xProvedor() const { return m_xProvedor; }
    QString xMunicipio() const { return m_xMunicipio; }
    QString xUF() const { return m_xUF; }
    QString xNomeURL_H() const { return m_xNomeURL_H; }
    QString xNomeURL_P() const { return m_xNomeURL_P; }
    QString xLinkURL_H() const { return m_xLinkURL_H; }
    QString xLinkURL_P() const { return m_xLinkURL_P; }
    QString Banco_P() const { return m_banco_P; }
    QString Banco_H() const { return m_banco_H; }

    QString SenhaWeb;
    QString UserWeb;
    QString CNPJPrefeitura;
    bool ConsultaLoteAposEnvio = false;
    // Folder of Cidades.ini; empty: the program's folder, stored here by the
    // first load.
    QString PathIniCidades;
    // Folder of the provider files; empty: the program's folder.
    QString PathIniProvedor;
    TEmitenteConfNFSe Emitente;
    QString Key;
    QString Auth;
    QString RequestId;
    int Resposta = 0;

    const TConfigGeral &ConfigGeral() const { return m_configGeral; }
    const TConfigNameSpace &ConfigNameSpace() const { return m_configNameSpace; }
    const TConfigAssinar &ConfigAssinar() const { return m_configAssinar; }
    const TConfigXML &ConfigXML() const { return m_configXML; }
    const TConfigSchemas &ConfigSchemas() const { return m_configSchemas; }
    const TConfigSoapAction &ConfigSoapAction() const { return m_configSoapAction; }
    const TConfigURL &ConfigURL() const { return m_configURL; }
    const TConfigEnvelope &ConfigEnvelope() const { return m_configEnvelope; }
    const TConfigGrupoMsgRet &ConfigGrupoMsgRet() const { return m_configGrupoMsgRet; }
    const TConfigRemover &ConfigRemover() const { return m_configRemover; }
    // The test credentials of the provider's homologation service (section
    // "Homologacao" of the provider file), for the layouts that send them.
    const TCredenciaisHomologacaoNFSe &ConfigHomologacao() const { return m_configHomologacao; }

  private:
    void LerCidade(const TVXIniDocument &cidades);
    void LerProvedor(const TVXIniDocument &ini);

    int m_codigoMunicipio = 0;
    TnfseProvedor m_provedor = proNenhum;
    QString m_xProvedor, m_xMunicipio, m_xUF;
    QString m_xNomeURL_H, m_xNomeURL_P, m_xLinkURL_H, m_xLinkURL_P;
    QString m_banco_P, m_banco_H;

    TConfigGeral m_configGeral;
    TConfigNameSpace m_configNameSpace;
    TConfigAssinar m_configAssinar;
    TConfigXML m_configXML;
    TConfigSchemas m_configSchemas;
    TConfigSoapAction m_configSoapAction;
    TConfigURL m_configURL;
    TConfigEnvelope m_configEnvelope;
    TConfigGrupoMsgRet m_configGrupoMsgRet;
    TConfigRemover m_configRemover;
    TCredenciaisHomologacaoNFSe m_configHomologacao;
};

class TArquivosConfNFSe : public TArquivosConf
{
  public:
    explicit TArquivosConfNFSe(TConfiguracoes *AOwner);

    // Folder of the RPS files: GetPath(PathRPS, "Recibos", ...) when PathRPS
    // is set, else the "NFSe" path of PathGer with "Recibos" below it. An
    // invalid Data stands for now. Created when missing.
    QString GetPathRPS(const QString &CNPJ = QString(), const QString &IE = QString(),
                       const QDateTime &Data = QDateTime());
    // The same with PathNFSe and "Notas".
    QString GetPathNFSe(const QString &CNPJ = QString(), const QString &IE = QString(),
                        const QDateTime &Data = QDateTime());

    bool EmissaoPathNFSe = false;
    bool SalvarApenasNFSeProcessadas = false;
    QString PathGer;
    QString PathRPS;
    QString PathNFSe;
    QString PathCan;
    bool NomeLongoNFSe = false;
    bool TabServicosExt = false;

  private:
    QString PastaDoDocumento(const QString &APath, const QString &ALiteral, const QString &CNPJ,
                             const QString &IE, const QDateTime &Data);
};

// The tree; its built-in service table is the resource "RADuNFSeServicos".
class TConfiguracoesNFSe : public TConfiguracoesDe<TGeralConfNFSe, TArquivosConfNFSe>
{
  public:
    explicit TConfiguracoesNFSe(QObject *AOwner = nullptr);
};
