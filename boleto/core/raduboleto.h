#pragma once
// The boleto component: bank and layout, beneficiary, titles and the
// settings of files and web service.
#include "raduboleto_bancoclass.h"
#include "raduboleto_tipos.h"
#include "raduboleto_titulo.h"
#include "raduboletoconversao.h"

#include "fiscal/dfe/dfeconversao.h"
#include "fiscal/dfe/ssl/radudfessl.h"

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TRADuBoleto;
class TRADuBoletoFCClass;

// Creates the layout object of a kind of collection; kinds without a layout
// of their own get the plain base.
std::unique_ptr<TRADuBancoClass> CriarLayoutBanco(TRADuTipoCobranca tipo, TRADuBanco *banco);

class TRADuBanco
{
  public:
    // Raises when the owner is missing.
    explicit TRADuBanco(TRADuBoleto *boleto);

    TRADuBoleto *Boleto() const { return m_boleto; }
    TRADuBancoClass &BancoClass() const { return *m_layout; }

    TRADuTipoCobranca TipoCobranca() const { return m_tipoCobranca; }
    // A new kind replaces the layout object.
    void setTipoCobranca(TRADuTipoCobranca valor);
    // Puts a layout of no kind of collection in place (a layout being built
    // or tried out); the kind stays as it was.
    void DefinirLayout(std::unique_ptr<TRADuBancoClass> layout);

    int Numero() const { return m_layout->Numero; }
    int Digito() const { return m_layout->Digito; }
    QString Nome() const { return m_layout->Nome; }
    int NumeroCorrespondente() const { return m_layout->NumeroCorrespondente; }
    int TamanhoMaximoNossoNum() const { return m_layout->TamanhoMaximoNossoNum; }
    void setTamanhoMaximoNossoNum(int v) { m_layout->TamanhoMaximoNossoNum = v; }
    QStringList OrientacoesBanco() const { return m_layout->OrientacoesBanco; }
    void setOrientacoesBanco(const QStringList &v) { m_layout->OrientacoesBanco = v; }
    int LayoutVersaoArquivo() const { return m_layout->LayoutVersaoArquivo; }
    void setLayoutVersaoArquivo(int v) { m_layout->LayoutVersaoArquivo = v; }
    int LayoutVersaoLote() const { return m_layout->LayoutVersaoLote; }
    void setLayoutVersaoLote(int v) { m_layout->LayoutVersaoLote = v; }
    int CasasDecimaisMoraJuros() const { return m_layout->CasasDecimaisMoraJuros; }
    void setCasasDecimaisMoraJuros(int v) { m_layout->CasasDecimaisMoraJuros = v; }
    QString DensidadeGravacao() const { return m_layout->DensidadeGravacao; }
    void setDensidadeGravacao(const QString &v) { m_layout->DensidadeGravacao = v; }

    // The payment place; until one is set, the layout's default (kept once read).
    QString LocalPagamento();
    void setLocalPagamento(const QString &valor);
    QString CIP;

    int TamanhoAgencia() const { return m_layout->TamanhoAgencia; }
    int TamanhoConta() const { return m_layout->TamanhoConta; }
    int TamanhoCarteira() const { return m_layout->TamanhoCarteira; }
    QString CodigosMoraAceitos() const { return m_layout->CodigosMoraAceitos; }
    int CalcularTamMaximoNossoNumero(const QString &carteira, const QString &nossoNumero,
                                     const QString &convenio) const
    {
        return m_layout->CalcularTamMaximoNossoNumero(carteira, nossoNumero, convenio);
    }

    // Forwarders to the layout, for printing, remittance and return files.
    // Every barcode, the base's or a bank's, passes the final check.
    QString MontarCodigoBarras(const TRADuTitulo &t) const
    {
        const QString codigo = m_layout->MontarCodigoBarras(t);
        TRADuBancoClass::ConferirCodigoBarras(codigo, t);
        return codigo;
    }
    QString MontarCampoNossoNumero(const TRADuTitulo &t) const { return m_layout->MontarCampoNossoNumero(t); }
    QString MontarLinhaDigitavel(const QString &codigoBarras, const TRADuTitulo &t) const
    {
        return m_layout->MontarLinhaDigitavel(codigoBarras, t);
    }
    QString MontarCampoCodigoCedente(const TRADuTitulo &t) const
    {
        return m_layout->MontarCampoCodigoCedente(t);
    }
    QString MontarCampoCarteira(const TRADuTitulo &t) const { return m_layout->MontarCampoCarteira(t); }
    QString CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia tipo, int codigo) const
    {
        return m_layout->CodMotivoRejeicaoToDescricao(tipo, codigo);
    }
    QString AlteracaoDadosToDescricao() const { return m_layout->AlteracaoDadosToDescricao(); }
    QString AlteracaoDadosToCodigo() const { return m_layout->AlteracaoDadosToCodigo(); }
    QString TipoOcorrenciaToDescricao(TRADuTipoOcorrencia tipo) const
    {
        return m_layout->TipoOcorrenciaToDescricao(tipo);
    }
    bool OcorrenciaDePagamento(TRADuTipoOcorrencia tipo) const
    {
        return m_layout->OcorrenciaDePagamento(tipo);
    }
    void LerRetorno400(const QStringList &linhas) const { m_layout->LerRetorno400(linhas); }
    void LerRetorno240(const QStringList &linhas) const { m_layout->LerRetorno240(linhas); }
    void GerarRegistroHeader400(int numeroRemessa, QStringList &remessa) const
    {
        m_layout->GerarRegistroHeader400(numeroRemessa, remessa);
    }
    QString GerarRegistroHeader240(int numeroRemessa) const
    {
        return m_layout->GerarRegistroHeader240(numeroRemessa);
    }
    void GerarRegistroTransacao400(TRADuTitulo &t, QStringList &remessa) const
    {
        m_layout->GerarRegistroTransacao400(t, remessa);
    }
    QString GerarRegistroTransacao240(TRADuTitulo &t) const { return m_layout->GerarRegistroTransacao240(t); }
    void GerarRegistroTrailler400(QStringList &remessa) const { m_layout->GerarRegistroTrailler400(remessa); }
    QString GerarRegistroTrailler240(int entradas) const
    {
        return m_layout->GerarRegistroTrailler240(entradas);
    }
    QString CalcularNomeArquivoRemessa() const { return m_layout->CalcularNomeArquivoRemessa(); }

  private:
    TRADuBoleto *m_boleto;
    TRADuTipoCobranca m_tipoCobranca = cobNenhum;
    std::unique_ptr<TRADuBancoClass> m_layout;
    QString m_localPagamento;
};

// Credentials of a bank web service; held only.
struct TRADuCedenteWS
{
    QString ClientID;
    QString ClientSecret;
    QString KeyUser;
    QString Scope;
    bool IndicadorPix = false;
    bool IndicadorEmail = false;
    bool IndicadorSMS = false;
};

struct TRADuBoletoChavePIX
{
    TRADuPIXTipoChave TipoChavePIX = tchNenhuma;
    QString Chave;
};

class TRADuCedente
{
  public:
    explicit TRADuCedente(TRADuBoleto *boleto) : m_boleto(boleto) {}

    QString Nome;
    QString FantasiaCedente;
    QString CodigoCedente;
    QString CodigoTransmissao;
    QString AgenciaDigito;
    QString ContaDigito;
    QString Modalidade;
    QString Convenio;
    QString DigitoVerificadorAgenciaConta;
    QString Operacao;
    QString Logradouro;
    QString NumeroRes;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString UF;
    QString CEP;
    QString Telefone;
    TRADuTipoCarteira TipoCarteira = tctSimples;
    TRADuResponEmissao ResponEmissao = tbCliEmite;
    TRADuCaracTitulo CaracTitulo = tcSimples;
    TRADuIdentDistribuicao IdentDistribuicao = tbClienteDistribui;
    TRADuCedenteWS CedenteWS;
    TRADuBoletoChavePIX PIX;
    // 1 traditional, 2 book-entry title.
    uint8_t TipoDocumento = 1;

    QString CNPJCPF() const { return m_cnpjCpf; }
    // Validated as CPF or CNPJ and stored formatted; no digits stores empty.
    void setCNPJCPF(const QString &valor);
    TRADuPessoaCedente TipoInscricao() const { return m_tipoInscricao; }
    void setTipoInscricao(TRADuPessoaCedente valor) { m_tipoInscricao = valor; }
    // A number is zero-padded to the layout's width.
    QString Agencia() const { return m_agencia; }
    void setAgencia(const QString &valor);
    QString Conta() const { return m_conta; }
    void setConta(const QString &valor);

  private:
    TRADuBoleto *m_boleto;
    QString m_cnpjCpf;
    TRADuPessoaCedente m_tipoInscricao = pJuridica;
    QString m_agencia;
    QString m_conta;
};

enum TRADuNivelLog : uint8_t { logNenhum, logSimples, logNormal, logCompleto, logParanoico };

struct TRADuArquivos
{
    TRADuNivelLog LogNivel = logNenhum;
    QString NomeArquivoLog;
    QString PathGravarRegistro;
    std::function<void(const QString &mensagem, bool &tratado)> OnGravarLog;
};

// The environment and the HTTP transport of a bank web service are the same
// things the fiscal documents choose, so they are the fiscal framework's types.
using TRADuAmbiente = TdfeTipoAmbiente;
enum TRADuOperacao : uint8_t { tpInclui, tpAltera, tpBaixa, tpConsulta, tpConsultaDetalhe };
using TRADuSSLHttpLib = TSSLHttpLib;

struct TRADuDataPeriodo
{
    QDate DataInicio;
    QDate DataFinal;
};

struct TRADuBoletoWSFiltroConsulta
{
    TRADuDataPeriodo DataVencimento;
    TRADuDataPeriodo DataRegistro;
    TRADuDataPeriodo DataMovimento;
};

// Settings of a bank web service. No bank web service is wired in, so the
// settings are kept and sending refuses.
class TRADuWebService
{
  public:
    TRADuAmbiente Ambiente = taHomologacao;
    TRADuOperacao Operacao = tpInclui;
    QString VersaoDF = QStringLiteral("1.2");
    TRADuSSLHttpLib SSLHttpLib = httpOpenSSL;
    TRADuBoletoWSFiltroConsulta Filtro;
    QString ArquivoCRT;
    QString ArquivoKEY;

    QString Certificado() const { return m_certificado; }
    void setCertificado(const QString &v);
    QString ChavePrivada() const { return m_chavePrivada; }
    void setChavePrivada(const QString &v);
    [[noreturn]] void Enviar() const;

  private:
    QString m_certificado;
    QString m_chavePrivada;
};

namespace raduboleto {

// The component's settings. In the unit's namespace: the fiscal documents'
// settings root has the same name and is a different thing.
struct TConfiguracoes
{
    TRADuArquivos Arquivos;
    TRADuWebService WebService;
};

} // namespace raduboleto

class TRADuBoleto
{
  public:
    TRADuBoleto();
    ~TRADuBoleto();
    TRADuBoleto(const TRADuBoleto &) = delete;
    TRADuBoleto &operator=(const TRADuBoleto &) = delete;

    TRADuBanco &Banco() { return m_banco; }
    const TRADuBanco &Banco() const { return m_banco; }
    TRADuCedente &Cedente() { return m_cedente; }
    const TRADuCedente &Cedente() const { return m_cedente; }
    raduboleto::TConfiguracoes &Configuracoes() { return m_configuracoes; }
    TListadeBoletos &ListadeBoletos() { return m_titulos; }
    TListaRADuBoletoRetornoWS &ListaRetornoWeb() { return m_retornosWeb; }

    // The print component; linking one unlinks the previous.
    TRADuBoletoFCClass *RADuBoletoFC() const { return m_fc; }
    void setRADuBoletoFC(TRADuBoletoFCClass *fc);

    QString DirArqRemessa;
    QString NomeArqRemessa;
    QString PrefixArqRemessa;
    QString DirArqRetorno;
    QString NomeArqRetorno;
    int NumeroArquivo = 0;
    QDateTime DataArquivo;
    QDateTime DataCreditoLanc;
    TRADuLayoutRemessa LayoutRemessa = c400;
    bool LeCedenteRetorno = false;
    bool ImprimirMensagemPadrao = true;
    bool Homologacao = false;
    bool RemoveAcentosArqRemessa = false;
    bool LerNossoNumeroCompleto = false;
    std::function<void()> OnAntesAutenticar;
    std::function<void()> OnDepoisAutenticar;

    TRADuTitulo *CriarTituloNaLista();
    // Runs the layout's checks of the beneficiary; the first missing value raises.
    void ValidarDadosCedente() const;
    // The kind of collection of a bank number; the text tells some banks'
    // variants apart.
    static TRADuTipoCobranca CodigoBancoToTipoCobranca(int numero, const QString &texto = QString());
    void Imprimir();

    // Writes the remittance file of the titles through the bank's layout and
    // returns its full name. Nothing is written when a record fails.
    QString GerarRemessa(int NumeroRemessa);
    // The remittance text into a stream; returns the file name it belongs to.
    QString GerarRemessaStream(int NumeroRemessa, QIODevice &Stream);
    // Reads a return file (NomeArqRetorno, or the stream when given) into
    // the titles; the format comes from the length of the first line.
    void LerRetorno(QIODevice *Stream = nullptr);
    // After LerRetorno: when the file ended without its trailer (a bank that
    // sends none, or a file cut after a whole line, which may be
    // incomplete), the number of its last line read; 0 when the trailer
    // was there.
    int UltimaLinhaSemTrailer() const { return m_ultimaLinhaSemTrailer; }
    // The standard instruction lines of a title (protest, discounts, interest...).
    void MontarInstrucoesPadrao(const TRADuTitulo &Titulo, QStringList &Linhas) const;

  private:
    friend class TRADuBoletoFCClass;

    // The remittance's bytes through the bank's layout, every record checked;
    // Nome gets the file name they belong to.
    QByteArray MontarRemessa(int NumeroRemessa, QString &Nome);

    TRADuBanco m_banco{this};
    TRADuCedente m_cedente{this};
    raduboleto::TConfiguracoes m_configuracoes;
    TListadeBoletos m_titulos;
    TListaRADuBoletoRetornoWS m_retornosWeb;
    TRADuBoletoFCClass *m_fc = nullptr;
    int m_ultimaLinhaSemTrailer = 0;
};
