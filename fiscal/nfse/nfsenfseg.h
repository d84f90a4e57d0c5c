#pragma once
// The data messages of the NFS-e web-service calls: the XML body that a
// provider's envelope wraps. A web-service operation fills the builder's
// properties, asks for the message of its call and drops the builder. Which
// tags, in which order, with which prefixes and attributes a message has
// depends on the provider's family; each builder looks the family up in a
// table (provider to family) and the small variations inside a family are
// sets of providers, never a chain of tests.
//
// An empty message means that the provider needs none built here for that
// call. Sizes and missing required values become alerts of the writer
// (PossuiAlertas); the builders raise nothing of their own.
//
// Values some providers take as raw element text (logins, protocols,
// cancellation fields, the texts carried inside another element) are
// escaped as character data once; Notas already is XML and goes as given.
#include "currency.h"
#include "dfegerador.h"
#include "nfsetipos.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

class TNFSeG
{
  public:
    TNFSeG();
    ~TNFSeG();
    TNFSeG(const TNFSeG &) = delete;
    TNFSeG &operator=(const TNFSeG &) = delete;

    TGerador &Gerador() { return m_gerador; }
    const TGerador &Gerador() const { return m_gerador; }

    TnfseProvedor Provedor = proNenhum;
    TVersaoNFSe VersaoNFSe = TVersaoNFSe::ve100;
    QString Prefixo3;      // prefix of the message's outer groups ("ns3:")
    QString Prefixo4;      // prefix of the inner fields
    QString Identificador; // name of the identifying attribute ("Id"); empty: none
    QString NameSpaceDad;
    QString VersaoDados;
    QString NumeroLote;

    // The issuer's CNPJ or CPF; the setter keeps the digits only.
    const QString &CNPJ() const { return m_cnpj; }
    void SetCNPJ(const QString &valor);
    QString IM;
    int32_t QtdeNotas = 0;
    QString Notas; // the batch's RPS, already XML (generated and signed), joined
    QString Protocolo;
    QString FraseSecreta;
    QString RazaoSocial;
    QString NumeroRps;
    QString SerieRps;
    QString TipoRps;
    QDateTime DataInicial; // invalid: the empty date
    QDateTime DataFinal;
    QString NumeroNFSe;
    QString SerieNFSe;
    int32_t Pagina = 0;
    const QString &CNPJTomador() const { return m_cnpjTomador; }
    void SetCNPJTomador(const QString &valor);
    QString IMTomador;
    const QString &CNPJInter() const { return m_cnpjInter; }
    void SetCNPJInter(const QString &valor);
    QString IMInter;
    QString NomeInter;
    int32_t CodMunicipio = 0;    // IBGE
    int32_t CodMunicipioTOM = 0; // SIAFI
    QString CodigoCanc;
    QString MotivoCanc;
    QString CodigoTribMun;
    QString VersaoXML;
    bool Transacao = false;
    QString SeriePrestacao;
    rtl::Currency ValorTotalServicos;
    rtl::Currency ValorTotalDeducoes;
    QString UserWeb;
    QString SenhaWeb;
    QString TipoTributacao;
    int32_t QtdTributos = 0;
    rtl::Currency ValorNota;
    rtl::Currency AliquotaSN;
    rtl::Currency AliquotaIss;
    rtl::Currency ValorIss;
    rtl::Currency ValorIssRetido;
    rtl::Currency ValorTotalTributos;
    QDateTime DataOptanteSimples;
    TnfseExigibilidadeISS ExigibilidadeISS = exiExigivel;
    TnfseRegimeEspecialTributacao RegimeEspecialTributacao = retNenhum;
    TnfseSimNao OptanteSimples = snSim;
    QString ChaveAcessoPrefeitura;
    QString CodVerificacaoRPS;
    const QString &CNPJPrefeitura() const { return m_cnpjPrefeitura; }
    void SetCNPJPrefeitura(const QString &valor);
    QString AssinaturaCan;
    bool PossuiAlertas = false; // set by every builder
    QString HashIdent;
    QString IdLote; // computed before every message
    QString IdCanc;
    QString Key;
    QString Auth;
    QString RequestId;
    int32_t Resposta = 0;

    // The clock behind the time stamp, "today" and "now" of the messages:
    // the workstation's (rtl::Now) unless the web-service side hands the
    // component's clock in.
    std::function<QDateTime()> Agora;

    QString GerarDadosEnviarLote();
    QString GerarDadosEnviarSincrono();
    QString GerarDadosGerarNFSe();
    QString GerarDadosConsSitLote();
    QString GerarDadosConsLote();
    QString GerarDadosConsNFSeRps();
    QString GerarDadosConsNFSe();
    QString GerarDadosConsURL();
    QString GerarDadosCancelar();
    QString GerarDadosSubstituir(); // the cancellation message
    // Only the EL family has sessions; every other provider gets the empty message.
    QString GerarDadosAbrirSessao();
    QString GerarDadosFecharSessao();

    // Attribute texts computed before every message (with IdLote).
    const QString &aVersao() const { return m_aVersao; }
    const QString &aNameSpace() const { return m_aNameSpace; }
    const QString &aIdentificador() const { return m_aIdentificador; }
    const QString &aIdentificadorCanc() const { return m_aIdentificadorCanc; }

    // The entity number of the Equiplano family for an IBGE code; empty for
    // a municipality it does not know.
    static QString CodigoEntidade(int32_t codMunicipio);

    // Computes IdLote and the four attribute texts; empties Prefixo3 for
    // the providers that take no outer prefix. Every builder runs it first.
    void DefinirAtributos();

  private:
    TGerador m_gerador;
    QString m_cnpj;
    QString m_cnpjTomador;
    QString m_cnpjInter;
    QString m_cnpjPrefeitura;
    QString m_aVersao;
    QString m_aNameSpace;
    QString m_aIdentificador;
    QString m_aIdentificadorCanc;
};
