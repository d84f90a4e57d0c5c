#pragma once
// The NF-e/NFC-e XML writer: turns one TNFe into the document of layout 2.00,
// 3.00, 3.10 or 4.00 through its own TGerador. It builds the access key, the
// frame (optionally inside nfeProc with the authorisation protocol), the
// groups of infNFe in their fixed order, infNFeSupl and the signature block.
// Problems never stop the writing: they become alert lines of the writer, and
// GerarXml is true only when there is none.
//
// Writing changes the model in a few places only: InfNFe.Id, Ide.cNF and
// Ide.cDV (so a second write reuses the drawn code), Dest.indIEDest below
// 3.10, the blank GTIN texts ("SEM GTIN") from 4.00 and the empty cEnq of a
// written IPI group ("999").
#include "dfeconversao.h"
#include "dfeconversaotributos.h"
#include "dfegerador.h"

#include <QDateTime>
#include <QString>

class TNFe;
class TDetCollectionItem;
class TProd;
class TRetirada;

namespace dfenfew {

// The NF-e writer's own options; not the XML writer's TGeradorOpcoes.
class TGeradorOpcoes
{
  public:
    bool GerarTagIPIparaNaoTributado() const { return m_gerarTagIPIparaNaoTributado; }
    bool GerarTXTSimultaneamente = false;
    // Completes municipality codes and names through the IBGE lookup.
    bool NormatizarMunicipios = false;
    TdfeTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
    QString PathArquivoMunicipios; // folder of the IBGE cache file
    bool ValidarInscricoes() const { return m_validarInscricoes; }
    bool ValidarListaServicos() const { return m_validarListaServicos; }
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;
    TForcarGeracaoTag ForcarGerarTagRejeicao906 = fgtNunca;

  protected:
    // Read-only for the callers; a test derives options to switch them.
    bool m_gerarTagIPIparaNaoTributado = true;
    bool m_validarInscricoes = false;
    bool m_validarListaServicos = false;
};

// The published namespace of the NF-e schemas, the same for every layout.
inline constexpr char16_t kNamespaceNFe[] = u"xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

} // namespace dfenfew

class TNFeW
{
  public:
    explicit TNFeW(TNFe &ANFe);
    virtual ~TNFeW();
    TNFeW(const TNFeW &) = delete;
    TNFeW &operator=(const TNFeW &) = delete;

    TGerador Gerador;
    TNFe &NFe;
    dfenfew::TGeradorOpcoes Opcoes;
    int IdCSRT = 0;
    QString CSRT; // a secret the user enters; never logged

    // Recomputed at the start of every GerarXml.
    bool VersaoDecimais() const { return m_versaoDecimais; }                // 3.10 and later
    TdfeTipoCampo TipoPercentual() const { return m_tipoPercentual; }       // tcDe4 from 3.10, tcDe2 before
    TdfeTipoCampo TipoValorUnitario() const { return m_tipoValorUnitario; } // tcDe10 from 2.00, tcDe4 before
    const QString &VersaoTexto() const { return m_versaoTexto; }            // "4.00"
    const QString &ChaveNFe() const { return m_chaveNFe; }                  // 44 digits

    // Writes the document into Gerador.ArquivoFormatoXML. True when no
    // alert was raised. Lets through a failing IBGE lookup of the
    // municipality rule and a value the field writer cannot take as a date.
    bool GerarXml();

    // The forcing rules of the ICMS-ST and final-consumer fields.
    bool ForcarTag938() const;
    bool ForcarTag906() const;

    // A medicine code of six characters passes only as "ISENTO".
    static bool ValidarcProdANVISA(const QString &cProdANVISA);

    // Suffix of the ICMS child tag of a regime-normal or single-phase item
    // ("ICMS" + suffix); empty for cst45, cstVazio, cst91 and cstSN. cst60rep
    // is "60" below layout 4.00 and "ST" from it.
    QString SufixoGrupoICMS(TdfeCSTICMS CST) const;

  protected:
    // The item's tax groups (dfenfewimposto.cpp), the total, transport and
    // billing groups (dfenfewtotal.cpp) and the payment and closing groups
    // (dfenfewfecho.cpp). Virtual so that a test can mark or replace a group.
    virtual void GerarDetImpostoICMS(TDetCollectionItem &det);
    virtual void GerarDetImpostoIPI(TDetCollectionItem &det);
    virtual void GerarDetImpostoII(TDetCollectionItem &det);
    virtual void GerarDetImpostoISSQN(TDetCollectionItem &det);
    virtual void GerarDetImpostoPIS(TDetCollectionItem &det);
    virtual void GerarDetImpostoPISST(TDetCollectionItem &det);
    virtual void GerarDetImpostoCOFINS(TDetCollectionItem &det);
    virtual void GerarDetImpostoCOFINSST(TDetCollectionItem &det);
    virtual void GerarDetImpostoICMSUFDest(TDetCollectionItem &det);
    virtual void GerarDetImpostoDevol(TDetCollectionItem &det);
    virtual void GerarDetObsItem(TDetCollectionItem &det);
    virtual void GerarTotal();
    virtual void GerarTransp();
    virtual void GerarCobr();
    virtual void GerarPag();
    virtual void GerarinfIntermed();
    virtual void GerarInfAdic();
    virtual void GerarExporta();
    virtual void GerarCompra();
    virtual void GerarCana();
    virtual void GerarInfRespTec();

    // Percentage width that goes with TipoPercentual: 7 from 3.10, 5 before.
    int TamanhoPercentual() const { return m_versaoDecimais ? 7 : 5; }
    // The count alert after a list longer than its limit.
    void AlertarOcorrencias(const QString &ID, const QString &TAG, const QString &Descricao, int maximo);

  private:
    void GerarInfNFe();
    void GerarInfNFeSupl();
    void GerarAssinatura();
    void GerarProtNFe();
    QString DataHoraUF(const QDateTime &dataHora) const;

    void GerarIde();
    void GerarIdeNFref();
    void GerarEmit();
    void GerarEmitEnderEmit();
    void GerarAvulsa();
    void GerarDest();
    QString GerarDestEnderDest();
    void GerarRetirada();
    void GerarEntrega();
    void GerarLocal(const TRetirada &local, const QString &tag, QChar letra, int cMun, const QString &xMun,
                    const QString &UF);
    void GerarautXML();
    void AjustarMunicipioUF(int cMunIn, const QString &UFIn, const QString &xMunIn, int cPais, int &cMun,
                            QString &xMun, QString &UF);

    // Totals, transport and billing (dfenfewtotal.cpp).
    void GerarTotalICMSTotal();
    void GerarTotalISSQNtot();
    void GerarTotalretTrib();
    void GerarTranspTransporta();
    void GerarTranspRetTransp();
    void GerarTranspVeicTransp();
    void GerarTranspReboque();
    void GerarTranspVol();
    void GerarTranspVolLacres(int indiceVol);
    void GerarCobrFat();
    void GerarCobrDup();

    // Payments and the closing groups (dfenfewfecho.cpp).
    void GerarInfAdicObsCont();
    void GerarInfAdicObsFisco();
    void GerarInfAdicProcRef();
    void GerarCanaForDia();
    void GerarCanaDeduc();

    // Items (dfenfewprod.cpp).
    void GerarDet();
    void GerarDetProd(TDetCollectionItem &det);
    void GerarDetProdGTIN(QString &gtin, const QString &ID, const QString &TAG, const QString &Descricao);
    void GerarDetProdNVE(const TProd &prod);
    void GerarDetProdgCred(const TProd &prod);
    void GerarDetProdDI(const TProd &prod);
    void GerarDetProddetExport(const TProd &prod);
    void GerarDetProdRastro(const TProd &prod);
    void GerarDetProdVeicProd(const TProd &prod);
    void GerarDetProdMed(const TProd &prod);
    void GerarDetProdArma(const TProd &prod);
    void GerarDetProdComb(const TProd &prod);
    void GerarDetImposto(TDetCollectionItem &det);

    // The tax groups (dfenfewimposto.cpp).
    struct TContribuicao;
    void GerarDetImpostoContribuicao(const TContribuicao &c);
    void GerarDetImpostoContribuicaoST(const TContribuicao &c);
    void GerarDetObsItemGrupo(const QString &grupo, const QString &xCampo, const QString &xTexto,
                              const char *idGrupo, const char *idCampo, const char *idTexto);

    bool m_versaoDecimais = false;
    TdfeTipoCampo m_tipoPercentual = tcDe2;
    TdfeTipoCampo m_tipoValorUnitario = tcDe10;
    QString m_versaoTexto;
    QString m_chaveNFe;
};
