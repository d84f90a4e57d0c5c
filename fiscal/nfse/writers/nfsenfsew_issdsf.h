#pragma once
// The RPS writer of the flat DSF layout and of its near twin, the Siat
// layout: one element RPS carrying a SHA-1 signature value over a fixed-width
// text of the RPS, some fifty simple fields named after their party, the
// municipalities in the SIAFI numbering beside their names, and the optional
// deduction and item lists. The two layouts differ in four elements only;
// what sets them (and the providers of the DSF layout) apart is one row of
// data (TLinhaISSDSF), which the writer and the readers of both layouts read.
#include "nfsenfsew.h"

#include <QString>

class TNFSe;

namespace nfsenfsew_issdsf {

struct TLinhaISSDSF
{
    TLayOutXML layout = loISSDSF;
    TnfseProvedor provedor = proNenhum;  // proNenhum: the layout's row for any other provider
    bool nomeDoPrestador = true;         // RazaoSocialPrestador falls back on Prestador.RazaoSocial
    bool docTomadorEstrangeiro = false;  // DocTomadorEstrangeiro written
    bool codigoServico = false;          // CodigoServico written after CodigoAtividade
    TdfeTipoCampo valorUnitario = tcDe2; // places of an item's ValorUnitario
    // Reading an NFS-e: ISS worked out from the rate when absent, and the
    // base taken before the federal taxes; else the base is the net value.
    bool issDerivado = true;
};

// The row of a provider within a layout; the layout's own row when the
// provider has none.
const TLinhaISSDSF &LinhaISSDSF(TLayOutXML layout, TnfseProvedor provedor);

// The text the signature value is the digest of: eleven fixed-width pieces
// (94 characters, 93 when the ISS is under tax substitution).
QString TextoAssinatura(const TNFSe &n);
// SHA-1 of the signature text in Windows-1252, forty lower-case hex digits.
QString Assinatura(const TNFSe &n);

// A phone as the layout splits it: the area code and the number.
struct TTelefoneDSF
{
    QString ddd;
    QString numero;
};
TTelefoneDSF DividirTelefone(const QString &telefone);

// A municipality code read as an integer; a text that is none throws the
// reader's invalid-content exception naming the element and the text.
int CodigoMunicipioInteiro(const QString &tag, const QString &codigo);
// The IBGE code of the SIAFI code in the element's text; empty for an empty
// text, the invalid-content exception for a text that is no integer.
QString IbgeDoSiafi(const QString &tag, const QString &siafi);

} // namespace nfsenfsew_issdsf

class TNFSeW_ISSDSF : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID followed by ".xml".
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

    QString Situacao;         // "N" or "C", set for each RPS
    QString TipoRecolhimento; // "A", "R" or empty, set for each RPS

  protected:
    virtual TLayOutXML Layout() const { return loISSDSF; }

  private:
    void GerarRPS();
    void GerarPrestador();
    void GerarIdentificacaoRPS();
    void GerarRPSSubstituido();
    void GerarTomador();
    void GerarServico();
    void GerarTelefones();
    void GerarIntermediarioServico();
    void GerarDeducoesItens();

    const nfsenfsew_issdsf::TLinhaISSDSF *m_linha = nullptr;
};

class TNFSeW_Siat : public TNFSeW_ISSDSF
{
  public:
    using TNFSeW_ISSDSF::TNFSeW_ISSDSF;

    QString NomeClasse() const override;

  protected:
    TLayOutXML Layout() const override { return loSiat; }
};
