#pragma once
// Base of every DANFE printer: links itself to one NF-e component, declares
// the printing operations a concrete printer provides, and holds the text
// rules every DANFE layout shares (product code and name, stacked units,
// quantities and unit values, the additional-information texts).
#include "currency.h"
#include "dfeconversaotributos.h"
#include "radudfereport.h"

#include <QPointer>
#include <QString>

class QIODevice;
class TNFe;
class TRADuNFe;

// How the layouts print the approximate taxes.
enum TdfeTributos : uint8_t { trbNenhum, trbNormal, trbSeparadamente };
// Where an item's additional information goes: nowhere, after the
// description, or in a place of its own in the layout.
enum TinfAdcProd : uint8_t { infNenhum, infDescricao, infSeparadamente };

class TRADuDFeDANFeReport : public TRADuDFeReport
{
  public:
    explicit TRADuDFeDANFeReport(QObject *AOwner = nullptr);
    ~TRADuDFeDANFeReport() override;

    // ---- Link to the NF-e component ------------------------------------------
    TRADuNFe *RADuNFe() const;
    // Links both ways; the previous component loses its DANFE. Anything but
    // a TRADuNFe raises ERADuNFeException.
    void setRADuNFe(QObject *AValue);

    // ---- Settings ----------------------------------------------------------------
    TdfeTipoImpressao TipoDANFE() const { return m_tipoDANFE; }
    virtual void SetTipoDANFE(TdfeTipoImpressao AValue);
    // Detail texts separated by line breaks, else by " - ".
    bool QuebraLinhaEmDetalhamentos = true;
    // Item value printed net of the item discount.
    bool ImprimeTotalLiquido = false;
    TdfeTributos ImprimeTributos = trbNormal;
    bool ExibeICMSDesoneradoComoDesconto = false;
    bool ExibeTotalTributosItem = false;
    TinfAdcProd ExibeInforAdicProduto = infDescricao;
    // The GTIN instead of the product code.
    bool ImprimeCodigoEan = false;
    // The taxpayer's observations (obsCont).
    bool ImprimeInfContr = true;
    bool ImprimeNomeFantasia = false;
    bool ImprimeXPedNItemPed = false;

    // Printed instead of the note's own protocol when not empty.
    QString Protocolo;
    // The note is printed as cancelled.
    bool Cancelada = false;

    // ---- Printing (a concrete printer provides these) -------------------------
    virtual void ImprimirDANFE(TNFe *NFE = nullptr);
    // Prints with Cancelada set; Cancelada is false again afterwards, also
    // when printing fails.
    virtual void ImprimirDANFECancelado(TNFe *NFE = nullptr);
    virtual void ImprimirDANFEResumido(TNFe *NFE = nullptr);
    virtual void ImprimirDANFEPDF(TNFe *NFE = nullptr);
    virtual void ImprimirDANFEPDF(QIODevice *AStream, TNFe *NFE = nullptr);
    virtual void ImprimirDANFEResumidoPDF(TNFe *NFE = nullptr);
    virtual void ImprimirDANFEResumidoPDF(QIODevice *AStream, TNFe *NFE = nullptr);
    virtual void ImprimirEVENTO(TNFe *NFE = nullptr);
    virtual void ImprimirEVENTOPDF(TNFe *NFE = nullptr);
    virtual void ImprimirEVENTOPDF(QIODevice *AStream, TNFe *NFE = nullptr);
    virtual void ImprimirINUTILIZACAO(TNFe *NFE = nullptr);
    virtual void ImprimirINUTILIZACAOPDF(TNFe *NFE = nullptr);
    virtual void ImprimirINUTILIZACAOPDF(QIODevice *AStream, TNFe *NFE = nullptr);

    // ---- Texts of the layouts -------------------------------------------------
    // Line break, or " - " without QuebraLinhaEmDetalhamentos.
    virtual QString SeparadorDetalhamentos();
    // The GTIN with ImprimeCodigoEan, unless it is empty or "SEM GTIN".
    virtual QString CodigoProdutoImpresso(const QString &cEAN, const QString &cProd);
    virtual QString NomeImpresso(const QString &xNome, const QString &xFant);
    // Commercial unit, and the taxable one on a second line when given.
    virtual QString UnidadesImpressas(const QString &uCom, const QString &uTrib);
    virtual QString QuantidadesImpressas(double qCom, double qTrib);
    virtual QString ValoresUnitariosImpressos(double vUnCom, double vUnTrib);
    // infAdFisco, followed by "; " when infCpl follows and it does not end
    // in ";" already.
    virtual QString TextoInfAdFisco(const TNFe &ANFe);
    // " CNPJ: 11.444.777/0001-61" or " CPF: 123.456.789-09"; empty for none.
    virtual QString TextoDocumentoEmitente(const QString &ACNPJCPF);
    virtual QString TextoInfAdProd(const TNFe &ANFe, int AItem);
    virtual QString TextoPedidoItem(const TNFe &ANFe, int AItem);
    virtual QString TextoInfCpl(const TNFe &ANFe);
    // "campo: texto" pairs joined by ";" and ending in "; ".
    virtual QString TextoObsCont(const TNFe &ANFe);
    virtual QString TextoObsFisco(const TNFe &ANFe);
    virtual QString TextoProcessosReferenciados(const TNFe &ANFe);
    virtual QString ValorProdutoImpresso(rtl::Currency vProd, rtl::Currency vDesc);
    // The CST outside Simples Nacional or for the single-phase CSTs 02, 15,
    // 53 and 61; the CSOSN otherwise.
    virtual QString CodigoSituacaoTributaria(TdfeCRT ACRT, TdfeCSOSN ACSOSN, TdfeCSTICMS ACST);
    virtual QString ValorTributosItemImpresso(rtl::Currency vTotTrib);

    // xProd + TextoInfAdProd + TextoPedidoItem; empty for an invalid item.
    QString DescricaoProdutoImpressa(const TNFe &ANFe, int AItem);

    // Folder of the first loaded note (date, model, issuer) under aPath.
    QString GetSeparadorPathPDF(const QString &aPath) override;

    // 11.444.777/0001-61 and 123.456.789-09 from the digits of the text
    // (formatted or not); other numbers of digits as given. Every layout
    // prints CNPJ and CPF through it.
    static QString DocumentoFormatado(const QString &ACNPJCPF);

  protected:
    // Raises ERADuNFeException "<operation> não implementado em: <class>".
    [[noreturn]] void NaoImplementado(const QString &AOperacao) const;
    // Name of the object's most derived class.
    QString NomeClasse() const;
    // True when AItem is an index of the note's items.
    static bool ItemValido(const TNFe &ANFe, int AItem);

  private:
    friend class TRADuNFe;
    // The component side of the link, without calling back.
    void limparLigacao() { m_radunfe.clear(); }

    QPointer<TRADuNFe> m_radunfe;
    TdfeTipoImpressao m_tipoDANFE = tiRetrato;
};
