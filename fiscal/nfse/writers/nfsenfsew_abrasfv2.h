#pragma once
// The RPS writer of the ABRASF 2.x layout: an outer Rps holding
// InfDeclaracaoPrestacaoServico with the inner Rps, the competence, the
// service group, the parties, the construction site and the tax flags. The
// 64 providers of the layout differ in single elements, occurrences, names
// and Id forms; each difference is a field of the provider's row
// (TLinhaABRASFv2), and a few municipalities or data versions have a row of
// their own. The writer reads the row and never asks for a provider by name.
#include "nfsenamespaces.h"
#include "nfsenfsew.h"

#include <QList>
#include <QStringView>
#include <cstdint>

namespace nfsenfsew_abrasfv2 {

// The public namespace of the layout, written by the rows that declare it on
// the declaration group.
inline constexpr QStringView kNameSpaceABRASFv2 = nfsens::kAbrasf2;

// InfID.ID; N is the digits of the RPS number.
enum class TFormaIdV2 : uint8_t {
    NumeroSerie,             // N + series
    rpsNumeroSerie,          // "rps" + N + series
    RPSNumeroSerieTipo,      // "RPS" + N + series + type
    CnpjInscricaoLoteNumero, // provider's CNPJ and registration digits, batch digits, N
    RpsNumero,               // "Rps" + N
    Vazio,
    UmCnpjNumero16,          // "1" + CNPJ digits + the number zero-padded to 16
    Numero,                  // N
    rpsNumero,               // "rps" + N
};
// Attributes of InfDeclaracaoPrestacaoServico (I is the attribute named by Identificador).
enum class TAtributosDeclaracao : uint8_t {
    Nenhum,
    Id,             // I = ID
    IdDigitos,      // I = the digits of ID
    dec,            // I = "dec" + ID
    IdNameSpace,    // I = ID, then xmlns
    DeclaracaoCnpj, // I = "Declaracao_" + CNPJ digits
    IdVazio,        // I = ""
    declaracao,     // I = "declaracao_" + ID
    NameSpaceId,    // xmlns, then I = ID
};
// Attributes of the inner Rps.
enum class TAtributosRps : uint8_t {
    rpsId,      // I = "rps" + ID when Identificador is set
    Nenhum,
    LoteNumero, // I = batch digits + N
    Id,         // I = ID
    Vazio,      // I = ""
};
enum class TStatus : uint8_t { Codigo, CO, Omitido };
// IdentificacaoRps: number, series and type; number and the type "R1"; number only.
enum class TIdentificacao : uint8_t { SerieTipo, TipoR1, SoNumero };
// Competencia with a text: tcStr 19 (required), tcStr 10 (required), tcDat
// (required), tcDatHor (optional), not written, tcDat (optional).
enum class TCompetencia : uint8_t { Texto19, Texto10, Data, DataHoraOpcional, Omitida, DataOpcional };
// Competencia without a text, from DataEmissao: tcDat (required), tcDatHor
// (optional), not written, tcDat (optional).
enum class TCompetenciaVazia : uint8_t { Data, DataHoraOpcional, Omitida, DataOpcional };
// The service group: one Servico; one Servico per item; one Servico per item
// inside ListaServicos before the competence, and the totals in ValoresServico.
enum class TGrupoServico : uint8_t { Servico, PorItem, PorItemAgrupado };
// OptanteSimplesNacional and IncentivoFiscal: both as yes/no codes, none,
// both as "0" yes / "1" no (the incentive under IncentivadorCultural), the incentive only.
enum class TSimplesIncentivo : uint8_t { Ambos, Nenhum, Invertidos, SoIncentivo };
enum class TCredenciais : uint8_t { Nenhuma, Token, SenhaFrase, KeyAuthRequestId };
// What an empty taker writes.
enum class TTomadorVazio : uint8_t { Tomador, TomadorServico, Nada };
// The taker's CodigoPais: always, never, only for the municipality code 9999999.
enum class TPaisTomador : uint8_t { Sempre, Nunca, SoExterior };
// The taker's contact: when given, always (both required), never, when given with DDD and phone type.
enum class TFormaContato : uint8_t { SeInformado, Sempre, Nenhum, ComDdd };
enum class TAliquotaV2 : uint8_t { Opcional, Obrigatoria, ObrigatoriaSeNaoOptante, ObrigatoriaSeOptante };
// Discounts: both, the unconditioned one first as every published ABRASF
// schema (1.00 to 2.04) orders them; the unconditioned one only.
enum class TDescontos : uint8_t { Ambos, SoIncondicionado };
// ResponsavelRetencao: when the ISS is withheld, never, always.
enum class TResponsavel : uint8_t { SeRetido, Nunca, Sempre };
// ItemListaServico: as stored, its digits, four characters after a leading "0", not written (nor the CNAE).
enum class TItemLista : uint8_t { Texto, Digitos, SemZeroInicial, Omitido };
// CodigoTributacaoMunicipio and Discriminacao: after the codes; Discriminacao
// then the tax code after the codes; both after CodigoMunicipio, the tax code first.
enum class TPosicaoTributacao : uint8_t { Padrao, AposDiscriminacao, AposMunicipio };
enum class TPaisServico : uint8_t { Opcional, Obrigatorio, Nunca, SoExportacao };
// ExigibilidadeISS: the code, "0" + the code, not written.
enum class TExigibilidade : uint8_t { Codigo, ComZero, Omitida };

struct TLinhaABRASFv2
{
    TnfseProvedor provedor = proNenhum;
    // A row of a municipality (Servico.CodigoMunicipio) or of a data version
    // replaces the provider's own row; empty: the provider's row.
    QStringView municipio = {};
    QStringView versaoDados = {};

    // Frame
    bool defTiposServicoEnviar = false;
    bool raizSemAtributos = false;
    bool raizIdDoLote = false; // Id = the RPS number on the root when there is a batch number
    bool suprimirDecimais = false;
    TFormaIdV2 formaId = TFormaIdV2::NumeroSerie;
    bool gruposTc = false;     // tcDeclaracaoPrestacaoServico and tcDadosServico around the groups
    TAtributosDeclaracao atributosDeclaracao = TAtributosDeclaracao::Nenhum;
    bool elementoId = false;   // an Id element first in the declaration
    TAtributosRps atributosRps = TAtributosRps::rpsId;
    TIdentificacao identificacao = TIdentificacao::SerieTipo;
    bool dataEmissaoHora = false;
    int8_t ocorrenciaDataEmissao = 1;
    TStatus status = TStatus::Codigo;
    TCompetencia competencia = TCompetencia::Texto19;
    TCompetenciaVazia competenciaVazia = TCompetenciaVazia::Data;

    // Flags and extra groups
    bool naturezaOperacao = false;    // NaturezaOperacao first of the flags
    bool semRegimeEspecial = false;
    bool indicadoresTc = false;       // nature, options and the tax-burden fields
    bool regimeOptanteFixos = false;  // regime "1" and optant "1"
    TSimplesIncentivo simplesIncentivo = TSimplesIncentivo::Ambos;
    bool outrasInformacoes = false;
    bool informacoesComplementares = false;
    bool producao = false;
    bool camposNotaTc = false;        // TipoNota, SiglaUF, IdCidade and the fixed "0" fields
    bool quartos = false;

    // Parties
    bool prestadorRazaoSocial = false;
    TCredenciais credenciais = TCredenciais::Nenhuma;
    TTomadorVazio tomadorVazio = TTomadorVazio::Tomador;
    bool tomadorServico = false;       // the taker group is TomadorServico
    bool identificacaoSemUf = false;   // identification also for an empty UF
    bool tomadorInscricaoEstadual = false;
    bool exteriorComNif = false;       // UF "EX": NifTomador and EnderecoExterior
    bool logradouroSeparado = false;   // TipoLogradouro and Logradouro for Endereco
    bool complementoObrigatorio = false;
    bool cepAntesSemUf = false;        // Cep before CodigoMunicipio and no Uf
    TPaisTomador paisTomador = TPaisTomador::Sempre;
    bool cepObrigatorio = false;
    TFormaContato contato = TFormaContato::SeInformado;
    bool atualizaTomador = false;
    bool intermediarioCpfECnpj = false; // both numbers, the missing one empty; registration required
    int8_t ocorrenciaRazaoIntermediario = 0;
    bool construcaoSempre = false;

    // Service group
    TGrupoServico grupoServico = TGrupoServico::Servico;
    bool listaItensServico = false;
    bool valoresTc = false;             // BaseCalculoCRS and IrrfIndenizacao first
    int8_t ocorrenciaDeducoes = 0;
    int8_t ocorrenciaRetencoes = 0;     // PIS, COFINS, INSS, IR, CSLL
    int8_t ocorrenciaOutras = 0;        // -1: not after CSLL
    int8_t ocorrenciaValorIss = 0;      // after the retentions; -1: not there
    bool outrasETotalTributos = false;  // OutrasRetencoes and ValTotTributos required
    bool totalTributos = false;         // ValTotTributos alone
    int8_t ocorrenciaValorIssFinal = -1; // once more before Aliquota
    bool aliquota4 = true;
    TAliquotaV2 ocorrenciaAliquota = TAliquotaV2::Opcional;
    TDescontos descontos = TDescontos::Ambos;
    int8_t ocorrenciaDescontos = 0;
    bool semIssRetido = false;
    TResponsavel responsavel = TResponsavel::SeRetido;
    TItemLista itemLista = TItemLista::Texto;
    int8_t ocorrenciaItemLista = 0;
    int8_t ocorrenciaCnae = 0;
    TPosicaoTributacao posicaoTributacao = TPosicaoTributacao::Padrao;
    bool tributacaoTexto = false;
    int8_t ocorrenciaTributacao = 0;
    TPaisServico paisServico = TPaisServico::Opcional;
    TExigibilidade exigibilidade = TExigibilidade::Codigo;
    int8_t ocorrenciaMunicipioIncidencia = 0;
    int8_t ocorrenciaNumeroProcesso = 0;

    bool operator==(const TLinhaABRASFv2 &) const = default;
};

// The row for the provider, the service's municipality and the data version:
// a municipality's or version's row when there is one, else the provider's,
// else the plain row.
const TLinhaABRASFv2 &LinhaABRASFv2(TnfseProvedor provedor, const QString &codigoMunicipio = {},
                                      const QString &versaoDados = {});
// Every row of the table, the provider rows first.
QList<TLinhaABRASFv2> Linhas();

} // namespace nfsenfsew_abrasfv2

class TNFSeW_ABRASFv2 : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID followed by ".xml".
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

  private:
    void GerarInfDeclaracaoPrestacaoServico();
    void GerarRpsInterno();
    void GerarCompetencia();
    void GerarIdentificacaoRps();
    void GerarPrestador();
    void GerarTomador();
    // obrigatorio: the country and the address are required (2.04).
    void GerarEnderecoExterior(bool obrigatorio);
    void GerarIntermediario();
    void GerarConstrucaoCivil();
    void GerarIndicadores();
    // The service group, in nfsenfsew_abrasfv2_servico.cpp.
    void GerarServico();
    void GerarValores();
    void GerarListaServicos();
    void GerarListaItensServico();
    void GerarValoresServico();
    QString Discriminacao(const QString &texto) const;

    const nfsenfsew_abrasfv2::TLinhaABRASFv2 *m_linha = nullptr;
};
