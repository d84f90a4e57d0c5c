#pragma once
// The RPS writer of the SP layout (also NotaBlu's): one flat element RPS
// without prefix or namespace that opens with the signature value the
// issuing side computed, then the key, the values, the taker, the
// intermediary, the description, the tax burden and the construction work.
// Whole amounts are written without decimals. What sets the layout's
// providers apart (the rate as a fraction, the place of service) is one row
// of data (TLinhaSP), which the writer and the readers read.
#include "nfsenfsew.h"

#include <QString>

namespace nfsenfsew_sp {

struct TLinhaSP
{
    TnfseProvedor provedor = proNenhum; // proNenhum: the row of any other provider
    // The rate goes out divided by 100 (5 % as 0.05) and is read back times 100.
    bool aliquotaFracao = false;
    // MunicipioPrestacao written for a service taxed outside the city.
    bool municipioPrestacao = false;
};

// The provider's row; the layout's plain row when the provider has none.
const TLinhaSP &LinhaSP(TnfseProvedor provedor);

// AliquotaServicos as the provider takes it: "0" for no rate, else two to
// four decimals with "." (5 gives "0.05" where the rate is a fraction, "5.00"
// otherwise).
QString TextoAliquotaSP(double aliquota, const TLinhaSP &linha);

} // namespace nfsenfsew_sp

class TNFSeW_SP : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID followed by ".xml".
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

  private:
    void GerarRPS();
    void GerarChaveRPS();
    void GerarIdentificacaoRPS();
    void GerarValores();
    void GerarTomador();
    void GerarIntermediario();
    void GerarServico();
    void GerarConstrucaoCivil();

    const nfsenfsew_sp::TLinhaSP *m_linha = nullptr;
};
