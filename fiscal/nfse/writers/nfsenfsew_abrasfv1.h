#pragma once
// The RPS writer of the ABRASF 1.x layout: a root Rps holding InfRps with the
// identification, the indicators, the service and its values, the provider,
// the taker, an optional intermediary and construction site and, for two
// providers, the payment condition. What tells the providers of the layout
// apart is one row of data per provider (TLinhaABRASFv1); the writer reads
// the row and never asks for a provider by name.
#include "nfsenfsew.h"

#include <QList>
#include <cstdint>

namespace nfsenfsew_abrasfv1 {

// Where DefTipos comes from before it joins NameSpace.
enum class TDefTipos : uint8_t { Proprio, DoServicoEnviar, Vazio };
// The RPS identifier: the number's digits and the series, or "rps" and the digits.
enum class TFormaId : uint8_t { NumeroSerie, PrefixoRps };
// Aliquota: as stored with 4 places, as stored divided by 100 with 4 places,
// or as stored with 2 places.
enum class TFormaAliquota : uint8_t { ComoGuardada, Centesimos, DuasCasas };
// Aliquota occurrence: optional, required, or decided by the Simples Nacional
// option (required for an optant / optional for an optant).
enum class TOcorrenciaAliquota : uint8_t { Opcional, Obrigatoria, ObrigatoriaSeOptante, OpcionalSeOptante };
// Where ValorIssRetido stands: after ValorIss, after ValorLiquidoNfse, nowhere.
enum class TPosicaoIssRetido : uint8_t { AposValorIss, AposValorLiquido, Nenhuma };
// ItemListaServico: as stored, its digits, without a leading "0" (and
// without a description in the alerts), or not written.
enum class TFormaItemLista : uint8_t { ComoGuardado, Digitos, SemZeroInicial, Omitido };
// CodigoCnae and CodigoTributacaoMunicipio: after the item (both optional),
// before Discriminacao with the tax code first and the CNAE required, or not written.
enum class TFormaCnae : uint8_t { AposItem, TributacaoAntes, Omitidos };
// CondicaoPagamento: none, the form with a condition and a count of
// installments, or installments only (written only when there are any).
enum class TFormaPagamento : uint8_t { SemPagamento, CondicaoEParcelas, SoParcelas };

struct TLinhaABRASFv1
{
    TnfseProvedor provedor = proNenhum;
    TDefTipos defTipos = TDefTipos::Proprio;
    bool raizSemNameSpace = false;  // Rps written without the namespace attribute
    TFormaId formaId = TFormaId::NumeroSerie;
    bool idPeloNumero = false;      // the Id attribute holds the RPS number, not InfID.ID
    bool semOptanteIncentivador = false;
    bool semRegimeEspecial = false;
    bool outrasInformacoes = false;
    bool conjuntoA = false;         // deductions, PIS to CSLL and ValorIss required
    bool valorTotalRecebido = false;
    int8_t ocorrenciaOutrasRetencoes = 0;
    int8_t ocorrenciaBaseCalculo = 0; // -1: not written
    TFormaAliquota formaAliquota = TFormaAliquota::ComoGuardada;
    TOcorrenciaAliquota ocorrenciaAliquota = TOcorrenciaAliquota::Opcional;
    bool semValorLiquido = false;
    TPosicaoIssRetido posicaoIssRetido = TPosicaoIssRetido::AposValorIss;
    int8_t ocorrenciaDescontos = 0;
    TFormaItemLista formaItemLista = TFormaItemLista::ComoGuardado;
    TFormaCnae formaCnae = TFormaCnae::AposItem;
    bool informacoesComplementares = false;
    bool municipioPrestacaoServico = false; // the service's municipality under that tag
    bool itensServico = false;              // one ItensServico group per service item
    bool prestadorCpfCnpj = false;          // the provider's number inside a CpfCnpj group
    bool identificacaoTomadorSempre = false;
    bool tomadorInscricaoEstadual = false;
    bool complementoObrigatorio = false;
    bool enderecoCidadeEstado = false; // the taker's municipality and UF as Cidade and Estado
    bool contatoDireto = false;        // the taker's Email and Telefone straight in Tomador
    TFormaPagamento formaPagamento = TFormaPagamento::SemPagamento;

    bool operator==(const TLinhaABRASFv1 &) const = default;
};

// The row of a provider of the layout; the default row for any other.
const TLinhaABRASFv1 &LinhaDoProvedor(TnfseProvedor provedor);
// The providers that have a row, in the order of the table.
QList<TnfseProvedor> ProvedoresComLinha();
// Municipalities whose service description keeps the line-break token as
// written (it is not escaped with the rest of the text).
bool QuebraDeLinhaLiteral(const QString &codigoMunicipio);

} // namespace nfsenfsew_abrasfv1

class TNFSeW_ABRASFv1 : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID followed by ".xml".
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

  private:
    void GerarValores();
    void GerarServico();
    void GerarPrestador();
    void GerarTomador();
    void GerarIntermediario();
    void GerarConstrucaoCivil();
    void GerarCondicaoPagamento();
    void GerarCpfCnpj(const QString &id, const QString &numero);

    const nfsenfsew_abrasfv1::TLinhaABRASFv1 *m_linha = nullptr;
};
