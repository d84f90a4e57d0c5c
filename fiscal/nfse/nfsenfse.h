#pragma once
// The NFS-e model in memory: one TNFSe is one RPS (the provisional receipt
// the store issues) and, once the city's provider has converted it, the NFS-e
// that came back for it. The issuing code fills it from the service invoice,
// the layout writers turn it into the provider's XML, the readers fill it from
// the provider's XML and the DANFSe prints it. Nothing in it talks to a file,
// a web service or the database, and nothing in it checks a value.
//
// Every class is a plain class with public fields in the order of the model.
// Parts are members of their owner: created with it, freed with it, never
// empty. Lists are owning lists (VUZEvEdidedUvuv: New, GetItem, Count, Delete,
// Clear; a position outside the list raises EListError). Most fields are
// optional, because every layout uses only the fields its provider knows: the
// empty value (empty text, zero, invalid date, the first member of the
// enumeration) means "not given" unless a field says otherwise.
//
// Value types: text QString (the document's XML and the description of the
// service-list item too: they become UTF-8 at the file border); money and the
// rates the layouts write as money rtl::Currency; floating-point rates double;
// date-time QDateTime (invalid is the zero date); a coded field one byte of
// its enumeration (nfsetipos.h, codes in nfsecodigos.h).
//
// Some layouts and their readers know a field under another name. Those names
// are accessor functions returning the same member (item.pISSST() is
// item.AliquotaIssSt), so that a value has one place whatever it is called.
#include "currency.h"
#include "fiscal/dfe/vuzevedideduvuv.h"
#include "nfsetipos.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <utility>

// Another name of a member: the same field, for reading and for writing.
// clang-format off
#define NFSE_APELIDO(Apelido, Membro)                                                                        \
    decltype(Membro) &Apelido() { return Membro; }                                                           \
    const decltype(Membro) &Apelido() const { return Membro; }
// clang-format on

// A list that the document owns and that may be replaced as a whole:
// assigning a list hands it over (the one held before is freed), assigning
// none leaves an empty list, so the field is never empty either.
template <typename L> class TListaPossuidaNFSe
{
  public:
    TListaPossuidaNFSe() : m_lista(std::make_unique<L>()) {}
    TListaPossuidaNFSe(const TListaPossuidaNFSe &) = delete;
    TListaPossuidaNFSe &operator=(const TListaPossuidaNFSe &) = delete;

    TListaPossuidaNFSe &operator=(std::unique_ptr<L> lista)
    {
        m_lista = lista ? std::move(lista) : std::make_unique<L>();
        return *this;
    }

    L *operator->() const { return m_lista.get(); }
    L &operator*() const { return *m_lista; }
    L *get() const { return m_lista.get(); }

  private:
    std::unique_ptr<L> m_lista;
};

// The Id attribute of an XML element.
class TInfID
{
  public:
    QString ID;
};

class TIdentificacaoRps
{
  public:
    QString Numero; // empty in RpsSubstituido: the RPS replaces none
    QString Serie;
    TnfseTipoRPS Tipo = trRPS; // code "1"
};

class TValores
{
  public:
    rtl::Currency ValorServicos;
    rtl::Currency ValorDeducoes;
    rtl::Currency ValorPis;
    rtl::Currency ValorCofins;
    rtl::Currency ValorInss;
    rtl::Currency ValorIr;
    rtl::Currency ValorCsll;
    TnfseSituacaoTributaria IssRetido = irNormal; // code "2": not withheld
    rtl::Currency ValorIss;
    rtl::Currency OutrasRetencoes;
    rtl::Currency BaseCalculo;
    double Aliquota = 0; // percent
    rtl::Currency AliquotaSimples;
    rtl::Currency AliquotaPis;
    rtl::Currency AliquotaCofins;
    rtl::Currency AliquotaInss;
    rtl::Currency AliquotaIr;
    rtl::Currency AliquotaCsll;
    rtl::Currency OutrosDescontos;
    rtl::Currency ValorLiquidoNfse;
    rtl::Currency ValorIssRetido;
    rtl::Currency DescontoCondicionado;
    rtl::Currency DescontoIncondicionado;
    QString JustificativaDeducao;
    rtl::Currency ValorRetencoes;
    rtl::Currency ValorDespesasNaoTributaveis;
    rtl::Currency ValorTotalRecebido;
    rtl::Currency ValorTotalTributos;
    // Other withholdings with their description and the value passed on, as
    // the layouts that report them apart from OutrasRetencoes write and read
    // them.
    rtl::Currency VlrOtrRtn;
    rtl::Currency VlrRep;
    QString DesOtrRtn;

    NFSE_APELIDO(AliquotaSN, AliquotaSimples)
};

// One line of the service. Virtual destructor: a list frees an entry of a
// derived class as a whole.
class TItemServicoCollectionItem
{
  public:
    virtual ~TItemServicoCollectionItem() = default;

    QString Descricao;
    rtl::Currency Quantidade;
    rtl::Currency ValorUnitario;
    rtl::Currency ValorTotal;
    double Aliquota = 0;
    rtl::Currency ValorIss;
    rtl::Currency BaseCalculo;
    rtl::Currency ValorDeducoes;
    rtl::Currency ValorServicos;
    rtl::Currency DescontoCondicionado;
    rtl::Currency DescontoIncondicionado;
    QString Discriminacao;
    TnfseSimNao Tributavel = snSim;
    rtl::Currency ValorCsll;
    rtl::Currency ValorPis;
    rtl::Currency ValorCofins;
    rtl::Currency ValorInss;
    rtl::Currency ValorIr;
    rtl::Currency QuantidadeDiaria; // hotel layouts
    rtl::Currency ValorTaxaTurismo;
    QString CodigoServico; // as one layout's NFS-e reader takes it
    QString CodServ;       // municipal service code
    QString CodLCServ;     // LC 116 service code
    QString Unidade = QStringLiteral("UN");
    rtl::Currency AliquotaIssSt;
    rtl::Currency ValorIssSt;
    rtl::Currency AliquotaRetIr;
    rtl::Currency BaseCalculoCsll;
    rtl::Currency AliquotaRetInss;
    rtl::Currency BaseCalculoInss;
    rtl::Currency BaseCalculoPisPasep;
    rtl::Currency BaseCalculoCofins;
    rtl::Currency BaseCalculoRetIr;
    rtl::Currency AliquotaRetCsll;
    rtl::Currency AliquotaRetPisPasep;
    rtl::Currency AliquotaRetCofins;
    rtl::Currency ValorDeducaoItem; // reported apart from ValorDeducoes
    rtl::Currency ValorReducao;     // reduction of the base
    TnfseUnidadeItem TipoUnidade = uiCodigo1;
    QString ItemListaServico;

    NFSE_APELIDO(Codigo, CodigoServico)
    NFSE_APELIDO(CodigoServicoMunicipal, CodServ)
    NFSE_APELIDO(CodigoServico116, CodLCServ)
    NFSE_APELIDO(QuantDiarias, QuantidadeDiaria)
    NFSE_APELIDO(ValorTTS, ValorTaxaTurismo)
    NFSE_APELIDO(pISSST, AliquotaIssSt)
    NFSE_APELIDO(vISSST, ValorIssSt)
    NFSE_APELIDO(pRetIR, AliquotaRetIr)
    NFSE_APELIDO(vBCCSLL, BaseCalculoCsll)
    NFSE_APELIDO(pRetINSS, AliquotaRetInss)
    NFSE_APELIDO(vBCINSS, BaseCalculoInss)
    NFSE_APELIDO(vBCPISPASEP, BaseCalculoPisPasep)
    NFSE_APELIDO(vBCCOFINS, BaseCalculoCofins)
    NFSE_APELIDO(vBCRetIR, BaseCalculoRetIr)
    NFSE_APELIDO(pRetCSLL, AliquotaRetCsll)
    NFSE_APELIDO(vDed, ValorDeducaoItem)
    NFSE_APELIDO(pRetPISPASEP, AliquotaRetPisPasep)
    NFSE_APELIDO(pRetCOFINS, AliquotaRetCofins)
    NFSE_APELIDO(vRed, ValorReducao)
    NFSE_APELIDO(UnidadeCodigo, TipoUnidade)
};
class TItemServicoCollection : public VUZEvEdidedUvuv<TItemServicoCollectionItem>
{
};

class TDeducaoCollectionItem
{
  public:
    virtual ~TDeducaoCollectionItem() = default;

    TnfseDeducaoPor DeducaoPor = dpNenhum;
    TnfseTipoDeducao TipoDeducao = tdNenhum;
    QString CpfCnpjReferencia;
    QString NumeroNFReferencia;
    rtl::Currency ValorTotalReferencia;
    rtl::Currency PercentualDeduzir;
    rtl::Currency ValorDeduzir;
};
class TDeducaoCollection : public VUZEvEdidedUvuv<TDeducaoCollectionItem>
{
};

class TDadosServico
{
  public:
    TValores Valores;
    QString ItemListaServico; // item of the national service list (LC 116)
    QString CodigoCnae;
    QString CodigoTributacaoMunicipio;
    QString xCodigoTributacaoMunicipio; // its description, for the DANFSe
    QString Discriminacao;
    QString CodigoMunicipio; // IBGE code of the place of service
    int CodigoPais = 0;      // when abroad
    TnfseExigibilidadeISS ExigibilidadeISS = exiExigivel;
    int MunicipioIncidencia = 0; // IBGE code of the municipality the ISS is due to
    QString NumeroProcesso;      // of a suspension
    QString xItemListaServico;   // description of the service-list item
    TItemServicoCollection ItemServico;
    TnfseResponsavelRetencao ResponsavelRetencao = rrTomador;
    QString Descricao;
    TDeducaoCollection Deducao;
    TnfseOperacaoServico Operacao = opA;
    TnfseTributacaoServico Tributacao = tbC;
    QString UFPrestacao;
    rtl::Currency ValorCargaTributaria;
    rtl::Currency PercentualCargaTributaria;
    QString FonteCargaTributaria;

    NFSE_APELIDO(DescricaoItemListaServico, xItemListaServico)
};

class TEndereco
{
  public:
    QString EnderecoInformado; // not empty when an address is given
    QString TipoLogradouro;
    QString Endereco; // the street
    QString Numero;
    QString Complemento;
    QString TipoBairro;
    QString Bairro;
    QString CodigoMunicipio; // IBGE code
    QString UF;
    QString CEP;
    QString xMunicipio;
    int CodigoPais = 0;
    QString xPais;
};

class TContato
{
  public:
    QString Telefone;
    QString Email;
    QString DDD;
    QString TipoTelefone;
};

// The provider (the store) as the configuration identifies it; several
// fields serve one layout each.
class TIdentificacaoPrestador
{
  public:
    QString Cnpj; // CNPJ (14 digits) or CPF (11)
    QString InscricaoMunicipal;
    QString Token;
    QString Senha;
    QString FraseSecreta;
    QString InscricaoEstadual;
    QString ChaveAcesso;
    int Ccm = 0; // municipal register, or one layout's user number
    QString CNPJPrefeitura;
    rtl::Currency ReceitaBruta;
    QDateTime DataInicio;
    QString RazaoSocial; // when PrestadorServico.RazaoSocial is empty
    TEndereco Endereco;
    QString CRCEstado;
    QString CRC;
    QString Key;
    QString Auth;
    QString RequestId;

    NFSE_APELIDO(prf, CNPJPrefeitura)
    NFSE_APELIDO(crc, CRC)
    NFSE_APELIDO(crc_estado, CRCEstado)
    NFSE_APELIDO(Usuario, Ccm)
    NFSE_APELIDO(sssrecbr, ReceitaBruta)
    NFSE_APELIDO(ssdtini, DataInicio)
};

// The provider as an NFS-e names it.
class TDadosPrestador
{
  public:
    TIdentificacaoPrestador IdentificacaoPrestador;
    QString RazaoSocial;
    QString NomeFantasia;
    TEndereco Endereco;
    TContato Contato;
};

class TIdentificacaoTomador
{
  public:
    QString CpfCnpj;
    QString InscricaoMunicipal;
    QString InscricaoEstadual;
    QString DocTomadorEstrangeiro;
    QString TipoTomador; // one letter: "F", "J" or "E"

    NFSE_APELIDO(Tipo, TipoTomador)
};

class TDadosTomador
{
  public:
    TIdentificacaoTomador IdentificacaoTomador;
    QString RazaoSocial;
    TEndereco Endereco;
    TContato Contato;
    TnfseSimNao AtualizaTomador = snSim;
    TnfseSimNao TomadorExterior = snSim;
    QString NifTomador; // foreign tax id
};

class TIdentificacaoIntermediarioServico
{
  public:
    QString RazaoSocial;
    QString CpfCnpj;
    QString InscricaoMunicipal;
    TnfseSituacaoTributaria IssRetido = irRetencao;
    QString EMail;
    QString CodigoMunicipio; // IBGE code of the intermediary's municipality (ABRASF 2.03 on)
};

class TIdentificacaoOrgaoGerador
{
  public:
    QString CodigoMunicipio;
    QString Uf;
};

class TDadosConstrucaoCivil
{
  public:
    QString CodigoObra;
    QString Art;
    QString LogradouroObra;
    QString ComplementoObra;
    QString NumeroObra;
    QString BairroObra;
    QString CEPObra;
    QString CodigoMunicipioObra;
    QString UFObra;
    int CodigoPaisObra = 0;
    QString xPaisObra;
    QString NumeroCei;
    QString NumeroProj;
    QString NumeroMatricula;
    QString NumeroEncapsulamento;

    NFSE_APELIDO(xLogObra, LogradouroObra)
    NFSE_APELIDO(xComplObra, ComplementoObra)
    NFSE_APELIDO(vNumeroObra, NumeroObra)
    NFSE_APELIDO(xBairroObra, BairroObra)
    NFSE_APELIDO(xCepObra, CEPObra)
    NFSE_APELIDO(cCidadeObra, CodigoMunicipioObra)
    NFSE_APELIDO(xUfObra, UFObra)
    NFSE_APELIDO(nCei, NumeroCei)
    NFSE_APELIDO(nProj, NumeroProj)
    NFSE_APELIDO(nMatri, NumeroMatricula)
    NFSE_APELIDO(nNumeroEncapsulamento, NumeroEncapsulamento)
    NFSE_APELIDO(cPaisObra, CodigoPaisObra)
};

class TParcelasCollectionItem
{
  public:
    virtual ~TParcelasCollectionItem() = default;

    TnfseCondicaoPagamento Condicao = cpAVista; // written by CondicaoParcelaToStr
    int Parcela = 0;
    QDateTime DataVencimento;
    rtl::Currency Valor;
};
class TParcelasCollection : public VUZEvEdidedUvuv<TParcelasCollectionItem>
{
};

class TCondicaoPagamento
{
  public:
    TnfseCondicaoPagamento Condicao = cpAVista;
    int QtdParcela = 0;
    TParcelasCollection Parcelas;
};

class TDadosTransportadora
{
  public:
    QString xNomeTrans;
    QString xCpfCnpjTrans;
    QString xInscEstTrans;
    QString xPlacaTrans;
    QString xEndTrans;
    int cMunTrans = 0;
    QString xMunTrans;
    QString xUFTrans;
    int cPaisTrans = 0;
    QString xPaisTrans;
    TnfseTipoFrete vTipoFreteTrans = tfCodigo0;

    NFSE_APELIDO(xUfTrans, xUFTrans)
};

class TDespesaCollectionItem
{
  public:
    virtual ~TDespesaCollectionItem() = default;

    QString nItemDesp;
    QString xDesp;
    QDateTime dDesp;
    rtl::Currency vDesp;
};
class TDespesaCollection : public VUZEvEdidedUvuv<TDespesaCollectionItem>
{
};

// A further e-mail address of the taker.
class TemailCollectionItem
{
  public:
    virtual ~TemailCollectionItem() = default;

    QString Email;
};
class TemailCollection : public VUZEvEdidedUvuv<TemailCollectionItem>
{
};

// A room of the hotel layouts.
class TQuartoCollectionItem
{
  public:
    virtual ~TQuartoCollectionItem() = default;

    int CodigoInternoQuarto = 0;
    int QtdHospedes = 0;
    QDateTime CheckIn;
    int QtdDiaria = 0;
    rtl::Currency ValorDiaria;
};
class TQuartoCollection : public VUZEvEdidedUvuv<TQuartoCollectionItem>
{
};

// A parameter of signing with a key. The document carries the list; no
// layout reads or writes a field of it.
class TAssinaComChaveParamsCollectionItem
{
  public:
    virtual ~TAssinaComChaveParamsCollectionItem() = default;
};
class TAssinaComChaveParamsCollection : public VUZEvEdidedUvuv<TAssinaComChaveParamsCollectionItem>
{
};

// Values of the NFS-e as the provider issued it.
class TValoresNfse
{
  public:
    rtl::Currency BaseCalculo;
    double Aliquota = 0;
    rtl::Currency ValorIss;
    rtl::Currency ValorLiquidoNfse;
};

class TIdentificacaoNfse
{
  public:
    QString Numero;
    QString Cnpj;
    QString InscricaoMunicipal;
    QString CodigoMunicipio;
};

class TPedidoCancelamento
{
  public:
    TInfID InfID; // the request's identifier
    TIdentificacaoNfse IdentificacaoNfse;
    QString CodigoCancelamento;
};

class TConfirmacaoCancelamento
{
  public:
    TInfID InfID;
    TPedidoCancelamento Pedido;
    QDateTime DataHora; // of the cancellation
};

class TSubstituicaoNfse
{
  public:
    TInfID InfID;
    QString NfseSubstituidora;
};

// Batch data of an answer (filled by the answer readers only).
class TInformacoesLote
{
  public:
    QString NumeroLote;
    QString InscricaoPrestador;
    QString CpfCnpj; // of the sender
    QDateTime DataEnvioLote;
    int QtdNotasProcessadas = 0;
    int TempoProcessamento = 0;
    rtl::Currency ValorTotalServicos;
};

// An NFS-e and the RPS it came from, as an answer pairs them.
class TChaveNFeRPS
{
  public:
    QString InscricaoPrestador;
    QString NumeroNFe;
    QString CodigoVerificacao;
    QString Link;
    QString NumeroRPS;
    QString SerieRPS;
};

// The RPS an answer's message is about.
class TMsgRetornoIdentificacaoRps
{
  public:
    QString Numero;
    QString Serie;
    TnfseTipoRPS Tipo = trRPS; // code "1"
};

class TNFSe
{
  public:
    TNFSe();
    ~TNFSe();
    TNFSe(const TNFSe &) = delete;
    TNFSe &operator=(const TNFSe &) = delete;

    QString NomeArq; // file the document was loaded from or saved to
    TInfID InfID;
    TIdentificacaoRps IdentificacaoRps;
    QDateTime DataEmissao;    // of the RPS; of the NFS-e when read back
    QDateTime DataEmissaoRps; // as an NFS-e reports it
    QDateTime HoraEmissaoRps; // for layouts that send the time apart
    TnfseNaturezaOperacao NaturezaOperacao = no1;
    TnfseRegimeEspecialTributacao RegimeEspecialTributacao = retNenhum;
    TnfseSimNao OptanteSimplesNacional = snNao;
    TnfseSimNao OptanteMEISimei = snNao;
    QDateTime DataOptanteSimplesNacional;
    TnfseLogradouroLocalPrestacaoServico LogradouLocalPrestacaoServico = llpTomador;
    TnfseSimNao IncentivadorCultural = snNao;
    TnfseSimNao Producao = snSim; // environment flag of layouts that carry it
    TnfseStatusRPS Status = srNormal;
    TIdentificacaoRps RpsSubstituido;
    QString SeriePrestacao;
    TDadosServico Servico;
    TQuartoCollection Quartos;
    TIdentificacaoPrestador Prestador;
    TDadosTomador Tomador;
    TIdentificacaoIntermediarioServico IntermediarioServico;
    TDadosConstrucaoCivil ConstrucaoCivil;
    TnfseSimNao DeducaoMateriais = snSim;
    TCondicaoPagamento CondicaoPagamento;
    QString Numero; // of the NFS-e
    QString CodigoVerificacao;
    // The accrual period as the layout writes or reads it: a text, in
    // whatever form the provider or the invoice gives it.
    QString Competencia;
    QString NfseSubstituida;
    QString OutrasInformacoes;
    QString InformacoesComplementares;
    rtl::Currency ValorCredito;
    TDadosPrestador PrestadorServico;
    TIdentificacaoOrgaoGerador OrgaoGerador;
    TValoresNfse ValoresNfse;
    QString Autenticador;
    QString Link; // public view of the NFS-e
    QString NumeroLote;
    QString Protocolo;
    QDateTime dhRecebimento; // of the batch by the provider
    QString Situacao;
    QString XML; // as last generated, signed or read
    TConfirmacaoCancelamento NfseCancelamento;
    QString NfseSubstituidora;
    QString MotivoCancelamento;
    QString ChaveNFSe;
    TnfseTEmissao TipoEmissao = teNormalNFSe;
    TnfseTEmpreitadaGlobal EmpreitadaGlobal = EgOutros;
    QString ModeloNFSe = QStringLiteral("55");
    TnfseSimNao Cancelada = snNao;
    TnfseCanhoto Canhoto = tcNenhum;
    TDadosTransportadora Transportadora;
    TListaPossuidaNFSe<TDespesaCollection> Despesa;
    QString TipoRecolhimento;
    TListaPossuidaNFSe<TemailCollection> email;
    TnfseTTributacaoRPS TipoTributacaoRPS = ttTribnoMun;
    TListaPossuidaNFSe<TAssinaComChaveParamsCollection> AssinaComChaveParams;
    int id_sis_legado = 0; // the document's id in the issuing system
    QString Assinatura;    // written into the RPS by one layout
    TnfseRegRec RegRec = regNenhum;
    TnfseFrmRec FrmRec = frmNenhum;
    double PercentualCargaTributaria = 0;
    double ValorCargaTributaria = 0;
    double PercentualCargaTributariaMunicipal = 0;
    double ValorCargaTributariaMunicipal = 0;
    double PercentualCargaTributariaEstadual = 0;
    double ValorCargaTributariaEstadual = 0;

    void SetInformacoesComplementares(const QString &valor);
    void Setid_sis_legado(int valor);
};

#undef NFSE_APELIDO
