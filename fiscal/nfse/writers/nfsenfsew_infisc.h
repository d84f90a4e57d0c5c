#pragma once
// The RPS writer of the Infisc layout: a document NFS-e with one infNFSe
// group of short mixed-case tags, in the version the provider's setting
// names (1.00 for ve100). The 1.00 document, the values both versions
// compute and the two groups they share (the construction site and the
// carrier) are here.
#include "currency.h"
#include "nfsenfsew.h"

#include <QString>

class TNFSe;

namespace nfsenfsew_infisc {

// The layout's bounds that its ordinary values break, each over-long value
// written in full with its size alert: the texts of the 1.00 retention pairs
// ("Retenção IRRF"), a municipal service code longer than two characters,
// the item number from 100, a 1.1 place of taxation (an IBGE code has seven
// digits) and a 1.1 piece of additional information longer than 100.
constexpr int kTamanhoTextoRetencao = 2;
constexpr int kTamanhoCodigoServico = 2;
constexpr int kTamanhoNumeroItem = 2;
constexpr int kTamanhoLocalTributacao = 4;
constexpr int kTamanhoInfAdic = 100;
// The 1.1 additional information is cut into pieces of this many characters.
constexpr int kTamanhoPecaInfAdic = 250;

// cNFS-e: the nine characters of the key from its 31st; fewer (or none) for
// a shorter key.
QString CodigoNFSe(const QString &chave);
// The regimeTrib code: "2" for a small company, "3" for real or presumed
// profit, "1" for every other regime.
QString RegimeTributacao(TnfseRegimeEspecialTributacao regime);
// The municipality of an IBGE code given as text, "Name/UF"; empty for a
// code that is no number or none of the table.
QString MunicipioComUF(const QString &codigo);
QString MunicipioComUF(int codigo);
// The name alone, without "/UF".
QString MunicipioSemUF(const QString &codigo);

} // namespace nfsenfsew_infisc

class TNFSeW_Infisc : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID followed by ".xml".
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

    // Running sums of the items' calculation base and ISS, for the totals;
    // kept as exact money, so that 100.00 and 50.50 total 150.50.
    rtl::Currency SomaBaseISS;
    rtl::Currency SomaValorISS;

  private:
    // The 1.00 document (this file) and the 1.1 one (nfsenfsew_infisc11.cpp).
    void GerarDocumento100();
    void GerarDocumento11();
    // Id up to tpEmis as both versions write it (1.00's own elements with
    // versao100); 1.00 also closes it.
    void GerarId(bool versao100);
    // TomS opened, the taker's document and name, and ender up to CEP.
    void GerarTomadorAteCEP(bool xMunComUF);
    void GerarPrestador(bool versao100);
    void GerarTomador100();
    void GerarItens100();
    void GerarTotal100();
    void GerarCobranca100();
    void GerarId11();
    void GerarTomador11();
    void GerarItens11();
    void GerarTotal11();
    // Shared by both versions.
    void GerarDadosDaObra();
    void GerarTransportadora();
    // A retention pair: its text and its value, when the value is above 0.
    void GerarRetencao(const char *tagTexto, const char *texto, const char *tagValor, rtl::Currency valor);
};
