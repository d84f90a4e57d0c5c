#pragma once
// One boleto title with its payer, occurrence, liquidation and PIX data.
#include "raduboleto_tipos.h"
#include "raduboletoconversao.h"

#include "platform/rtl/currency.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TRADuBoleto;
class TRADuTitulo;

// A part of a title most titles never fill (a return file's titles have no
// guarantor, no web-service data): it is allocated on the first write, and
// read as its empty value until then, so a large return file does not pay
// for it on every title. Written through `->` or `*` on a non-const owner;
// a copy copies the part.
template <typename T> class TParteSobDemanda
{
  public:
    TParteSobDemanda() = default;
    TParteSobDemanda(const TParteSobDemanda &outra)
        : m_parte(outra.m_parte ? std::make_unique<T>(*outra.m_parte) : nullptr)
    {
    }
    TParteSobDemanda(TParteSobDemanda &&) noexcept = default;
    TParteSobDemanda &operator=(const TParteSobDemanda &outra)
    {
        if (this != &outra)
            m_parte = outra.m_parte ? std::make_unique<T>(*outra.m_parte) : nullptr;
        return *this;
    }
    TParteSobDemanda &operator=(TParteSobDemanda &&) noexcept = default;
    TParteSobDemanda &operator=(const T &valor)
    {
        **this = valor;
        return *this;
    }

    T &operator*()
    {
        if (!m_parte)
            m_parte = std::make_unique<T>();
        return *m_parte;
    }
    const T &operator*() const { return m_parte ? *m_parte : Vazia(); }
    T *operator->() { return &**this; }
    const T *operator->() const { return &**this; }
    // Whether the part was ever written.
    bool Preenchida() const { return m_parte != nullptr; }

  private:
    static const T &Vazia()
    {
        static const T vazia;
        return vazia;
    }

    std::unique_ptr<T> m_parte;
};

class TRADuSacadoAvalista
{
  public:
    TRADuPessoa Pessoa = pNenhum;
    QString NomeAvalista;
    QString CNPJCPF;
    QString Logradouro;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString UF;
    QString CEP;
    QString Email;
    QString Fone;
};

// The payer's address and contacts: a return file names the payer at most.
struct TRADuEnderecoSacado
{
    QString Logradouro;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    QString UF;
    QString CEP;
    QString Email;
    QString Fone;
};

class TRADuSacado
{
  public:
    TRADuPessoa Pessoa = pFisica;
    QString NomeSacado;
    QString CNPJCPF;
    TParteSobDemanda<TRADuEnderecoSacado> Endereco;
    TParteSobDemanda<TRADuSacadoAvalista> SacadoAvalista;

    QString NomeAvalista() const { return SacadoAvalista->NomeAvalista; }
};

class TRADuOcorrencia
{
  public:
    explicit TRADuOcorrencia(TRADuTitulo *titulo) : m_titulo(titulo) {}
    TRADuTipoOcorrencia Tipo = toRemessaRegistrar;
    // Kind of data change a return reports (0 to 6).
    uint8_t TipoAlteracao = 0;
    TRADuTitulo *RADuTitulo() const { return m_titulo; }

  private:
    TRADuTitulo *m_titulo;
};

// What only issuing fills: the third instruction, the second and third
// discounts, the discount per day paid early, the print fields.
struct TRADuTituloEmissao
{
    QString Instrucao3;
    uint8_t TipoDesconto2 = 0;
    uint8_t TipoDesconto3 = 0;
    rtl::Currency ValorDesconto2;
    rtl::Currency ValorDesconto3;
    QDate DataDesconto2;
    QDate DataDesconto3;
    rtl::Currency DescontoPorDiaAntecipacao;
    QString EspecieMod;
    QString UsoBanco;
    QString ArquivoLogoEmp;
};

struct TRADuTituloLiquidacao
{
    int Banco = 0;
    QString Agencia;
    QString Origem;
    QString FormaPagto;
};

struct TRADuDadosNFe
{
    QString ChaveAcessoNFe;
    QDate DataEmissaoNFe;
    QString NumeroNFe;
    rtl::Currency ValorTotalNFe;
};

using TRADuListadeNFes = std::vector<TRADuDadosNFe>;

// The PIX code printed on a title.
class TRADuBoletoPIXQRCode
{
  public:
    QString Emv;
    QString Url;
    QString TxId;

    // Builds the dynamic code of the title from the location URL and TXID a
    // bank return supplies; the TXID itself stays out of the payload.
    void GerarQRCodeDinamico(const QString &url, const QString &txId, TRADuTitulo &titulo);
};

class TRADuTitulo
{
  public:
    explicit TRADuTitulo(TRADuBoleto *boleto);
    TRADuTitulo(const TRADuTitulo &) = delete;
    TRADuTitulo &operator=(const TRADuTitulo &) = delete;

    TRADuBoleto *RADuBoleto() const { return m_boleto; }

    QString LocalPagamento;
    QString Instrucao1;
    QString Instrucao2;
    TRADuOcorrencia OcorrenciaOriginal{this};
    // The small fields side by side, so the title spends no room between them.
    uint8_t TipoDesconto = 0;
    bool MultaValorFixo = false;
    uint8_t CodigoMulta = 0;
    uint8_t CodigoMoraJuros = 0;
    uint8_t CodigoNegativacao = 0;
    // 1 a single boleto, 0 a booklet page.
    uint8_t TipoImpressao = 1;
    bool EmissaoBanco = false;
    TRADuAceiteTitulo Aceite = atNao;
    TRADuCaracTitulo CaracTitulo = tcSimples;
    rtl::Currency ValorDesconto;
    QDate DataDesconto;
    // A percentage, or a value when MultaValorFixo.
    double PercentualMulta = 0;
    QDate DataMulta;
    QString SeuNumero;
    QString NumeroDocumento;
    QString EspecieDoc = QStringLiteral("DM");
    QDate DataDocumento;
    QDate DataProcessamento;
    QStringList Mensagem;
    // Filled by few layouts: allocated when written.
    TParteSobDemanda<QStringList> Informativo;
    TParteSobDemanda<QStringList> Instrucoes;
    // The payer: most return layouts leave it empty.
    TParteSobDemanda<TRADuSacado> Sacado;
    TRADuTituloLiquidacao Liquidacao;
    // Filled when issuing; a return's titles leave it unallocated.
    TParteSobDemanda<TRADuTituloEmissao> Emissao;
    QStringList MotivoRejeicaoComando;
    QStringList DescricaoMotivoRejeicaoComando;
    QDate DataOcorrencia;
    QDate DataCredito;
    QDate DataAbatimento;
    rtl::Currency ValorAbatimento;
    // Kinds 1 and 3 of CodigoMoraJuros are a monthly rate, the others a value per day.
    double ValorMoraJuros = 0;
    QDate DataMoraJuros;
    QDate DataBaixa;
    QDate DataLimitePagto;
    rtl::Currency ValorDespesaCobranca;
    rtl::Currency ValorOutrasDespesas;
    rtl::Currency ValorIOF;
    rtl::Currency ValorOutrosCreditos;
    rtl::Currency ValorRecebido;
    rtl::Currency ValorPago;
    QString CodigoLiquidacao;
    QString DescricaoLiquidacao;
    QString CodigoGeracao = QStringLiteral("2");
    TParteSobDemanda<TRADuListadeNFes> ListaDadosNFe;
    TParteSobDemanda<TRADuBoletoRetornoWS> RetornoWeb;

    QString NossoNumero() const { return m_nossoNumero; }
    // Keeps the digits, zero-padded to the layout's maximum; a longer number is refused.
    void setNossoNumero(const QString &valor);
    QString Carteira() const { return m_carteira; }
    void setCarteira(const QString &valor);
    QString CodigoMora() const { return m_codigoMora; }
    // Only a code the layout accepts.
    void setCodigoMora(const QString &valor);
    rtl::Currency ValorDocumento() const { return m_valorDocumento; }
    // Stored rounded to cents by the ABNT rule.
    void setValorDocumento(rtl::Currency valor);
    int Parcela() const { return m_parcela; }
    void setParcela(int valor);
    int TotalParcelas() const { return m_totalParcelas; }
    void setTotalParcelas(int valor);

    // The protest and credit-bureau instructions: a date or a day count after
    // the due date; setting one side computes the other.
    QDate Vencimento() const { return m_vencimento; }
    void setVencimento(const QDate &valor);
    QDate DataProtesto() const { return m_protesto.data; }
    void setDataProtesto(const QDate &valor);
    int DiasDeProtesto() const { return m_protesto.dias; }
    void setDiasDeProtesto(int valor) { m_protesto.dias = valor; }
    TRADuTipoDiasIntrucao TipoDiasProtesto() const { return m_protesto.tipo; }
    void setTipoDiasProtesto(TRADuTipoDiasIntrucao valor);
    QDate DataNegativacao() const { return m_negativacao.data; }
    void setDataNegativacao(const QDate &valor);
    int DiasDeNegativacao() const { return m_negativacao.dias; }
    void setDiasDeNegativacao(int valor) { m_negativacao.dias = valor; }
    TRADuTipoDiasIntrucao TipoDiasNegativacao() const { return m_negativacao.tipo; }
    void setTipoDiasNegativacao(TRADuTipoDiasIntrucao valor);

    // The PIX code; when it has no payload yet, the web-service return's is taken.
    TRADuBoletoPIXQRCode &QrCode();
    // Loads ArquivoLogoEmp when the file exists; false otherwise.
    bool CarregarLogoEmp(QImage &imagem) const;
    // The codes, texts and lists equal to those of `anterior` take its copies,
    // so the values a long list of titles repeats are kept once.
    void CompartilharIguais(const TRADuTitulo &anterior);

  private:
    struct Instrucao
    {
        QDate data;
        int dias = 0;
        TRADuTipoDiasIntrucao tipo = diCorridos;
    };

    void Recalcular(Instrucao &instrucao) const;
    void SetDataInstrucao(Instrucao &instrucao, const QDate &valor);
    void SetTipoDiasInstrucao(Instrucao &instrucao, TRADuTipoDiasIntrucao valor);
    bool ImprimindoCarne() const;

    TRADuBoleto *m_boleto;
    QString m_nossoNumero;
    QString m_carteira;
    QString m_codigoMora;
    rtl::Currency m_valorDocumento;
    int m_parcela = 0;
    int m_totalParcelas = 0;
    QDate m_vencimento;
    Instrucao m_protesto;
    Instrucao m_negativacao;
    TParteSobDemanda<TRADuBoletoPIXQRCode> m_qrCode;
};

// The component's titles, owned; emptying the list frees them.
class TListadeBoletos
{
  public:
    int Count() const { return static_cast<int>(m_itens.size()); }
    TRADuTitulo &operator[](int indice) const { return *m_itens.at(static_cast<size_t>(indice)); }
    TRADuTitulo &Add(std::unique_ptr<TRADuTitulo> titulo);
    // Index of the title in the list, -1 when it is not there. Writers walk
    // the list in order, so `provavel` (the one after the last) is tried
    // before the search.
    int IndiceDe(const TRADuTitulo &titulo, int provavel = -1) const;
    void Clear() { m_itens.clear(); }

  private:
    std::vector<std::unique_ptr<TRADuTitulo>> m_itens;
};
