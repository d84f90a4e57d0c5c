#pragma once
// The RPS writer of the Agili layout, in its two shapes: version 1.00
// (VersaoNFSe ve100) with the layout's own negative codes inside
// Codigo/Descricao groups and address sub-groups, and version 2 (any other
// version) with the general codes in flat elements. The layout's code tables
// live here once and serve the writer and the readers both; what sets the
// municipalities of the layout apart (the tag of the activity element and
// the elements of an item) is one row of data per municipality.
#include "nfsenfsew.h"

#include <QString>
#include <cstdint>

class TNFSe;

namespace nfsenfsew_agili {

// The layout's bounds that its own values break, each over-long value
// written in full with its size alert: the 1.00 codes take one character
// ("-2" is over) and the item's CNAE seven ("95.1.1-8.00" in the 1.00 mask
// is over).
constexpr int kTamanhoCodigoAgili = 1;
constexpr int kTamanhoCnaeAgili = 7;

// Code tables of the layout. Value to code: the empty text for a value no
// row holds. Code to value: letter case ignored, the last matching row
// winning, the table's first value when none matches.
QString AgiliTipoRPSToStr(TipoRPS valor);
TipoRPS AgiliStrToTipoRPS(const QString &codigo);
QString AgiliRegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao valor);
TnfseRegimeEspecialTributacao AgiliStrToRegimeEspecialTributacao(const QString &codigo);
QString AgiliExigibilidadeISSToStr(TnfseExigibilidadeISS valor);
TnfseExigibilidadeISS AgiliStrToExigibilidadeISS(const QString &codigo);
QString AgiliResponsavelRetencaoToStr(ResponsavelRetencaoNFSe valor);
ResponsavelRetencaoNFSe AgiliStrToResponsavelRetencao(const QString &codigo);
QString AgiliSimNaoToStr(TnfseSimNao valor);
TnfseSimNao AgiliStrToSimNao(const QString &codigo);

// The digits of a CNAE; seven of them in the mask "99.9.9-9.99".
QString FormatarCnae(const QString &cnae);
// An item's LC 116 code as the layout writes it: its digits as a number,
// with a "." before the last two digits when there are more than two
// ("01.07" gives "1.07", "1401" gives "14.01", "7" stays "7").
QString CodigoItemAgili(const QString &codigo);

// The elements of a service item besides Discriminacao and the values.
enum class TItemAgili : uint8_t {
    CnaeEItem,    // CodigoCnae, ItemLei116, Quantidade
    Item,         // ItemLei116, Quantidade
    SoQuantidade, // Quantidade alone
};

// What one municipality of the layout writes its own way.
struct TMunicipioAgili
{
    int municipio = 0; // 0: every other municipality
    const char *tagAtividade = "CodigoAtividadeEconomica";
    TItemAgili item100 = TItemAgili::CnaeEItem;
    TItemAgili item2 = TItemAgili::Item;
    bool codigoCnae200 = true; // CodigoCnae under the declaration in version 2.00
};

const TMunicipioAgili &MunicipioAgili(int municipio);

// The provider's municipality, PrestadorServico.Endereco.CodigoMunicipio, as
// a number; an empty text or one that is no number throws the reader's
// invalid-content exception naming CodigoMunicipio and the text.
int MunicipioDoPrestadorAgili(const TNFSe &n);

} // namespace nfsenfsew_agili

class TNFSeW_Agili : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID followed by ".xml".
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

  private:
    bool Versao100() const { return VersaoNFSe == TVersaoNFSe::ve100; }
    void GerarInfDeclaracaoPrestacaoServico();
    void GerarRps();
    void GerarIdentificacaoRps();
    void GerarPrestador();
    void GerarTomador();
    void GerarEnderecoTomador();
    void GerarIntermediario();
    void GerarConstrucaoCivil();
    void GerarRegimeEspecialTributacao();
    void GerarResponsavelRetencao();
    void GerarExigibilidadeISS();
    void GerarAtividade();
    void GerarValores();
    void GerarListaServico();
    // A CpfCnpj group: Cnpj for more than eleven digits, else Cpf.
    void GerarCpfCnpj(const QString &id, const QString &numero);
    // A 1.00 group of a code and its (never written) description.
    void GerarCodigoDescricao(const char *grupo, const QString &codigo, int ocorrencia);
    void CampoId(TdfeTipoCampo tipo, const char *id, const char *tag, int min, int max, int ocorrencia,
                 const QVariant &valor, const QString &descricao = QString());

    const nfsenfsew_agili::TMunicipioAgili *m_municipio = nullptr;
};
