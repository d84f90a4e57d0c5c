#pragma once
// The DANFSe printer as the NFS-e component sees it: the print settings of
// every fiscal printer, the link both ways to one NFS-e component, the
// provider's and taker's texts the layout prints where the document lacks
// them, and the three print operations a concrete printer provides.
#include "radudfereport.h"
#include "nfsetipos.h"

#include <QPointer>
#include <QString>

class TNFSe;
class TRADuNFSe;

class TRADuNFSeDANFSeClass : public TRADuDFeReport
{
  public:
    explicit TRADuNFSeDANFSeClass(QObject *AOwner = nullptr);
    // The component linked to a printer that goes away is left without one.
    ~TRADuNFSeDANFSeClass() override;

    // ---- The link to the component ---------------------------------------------
    TRADuNFSe *RADuNFSe() const;
    // Links the printer and the component both ways; the component linked
    // before loses its printer. Anything but a TRADuNFSe (or none) raises
    // rtl::Exception "RADuDANFSe.NFSe deve ser do tipo TRADuNFSe" and keeps
    // the link as it was.
    void SetRADuNFSe(QObject *AValue);
    void setRADuNFSe(QObject *AValue) { SetRADuNFSe(AValue); }

    // ---- Texts printed where the document has none -------------------------------
    QString PrestLogo;  // provider's logo: a file name or the picture data
    QString Prefeitura; // city-hall heading, ";" between its lines
    QString RazaoSocial;
    QString UF;
    QString Endereco; // the provider's whole address line
    QString Complemento;
    QString Fone;
    QString Municipio;
    QString OutrasInformacaoesImp; // remarks, ";" between their lines
    QString InscMunicipal;
    QString EMail_Prestador;
    QString CNPJ_Prestador;
    QString T_InscEstadual;
    QString T_InscMunicipal;
    QString T_Fone;
    QString T_Endereco;
    QString T_Complemento;
    QString T_Email;
    // Activity printed with the service code.
    QString Atividade;

    // ---- Other settings -------------------------------------------------------------
    bool Cancelada = false;            // print the document as cancelled
    bool ImprimeCanhoto = false;       // print the receipt stub
    TTipoDANFSE TipoDANFSE = tpPadrao; // not read by the portrait layout
    // Provider whose wording the nature of the operation takes.
    TnfseProvedor Provedor = proNenhum;
    int TamanhoFonte = 6; // not read by the portrait layout
    // Not read by the portrait layout, which always prints eleven digits.
    bool FormatarNumeroDocumentoNFSe = true;

    // ---- Printing ---------------------------------------------------------------------
    // The PDF folder with the file settings' sub-folders of the component's
    // first document (its CNPJ and state registration, its issue date when
    // EmissaoPathNFSe is on, "NFSe" when AdicionarLiteral is on). Without a
    // component or a document the folder stays as given.
    QString GetSeparadorPathPDF(const QString &aPath) override;

    // This class prints nothing: each raises rtl::Exception with its name.
    virtual void VisualizarDANFSe();
    // The document, or every document of the component when none is given.
    virtual void ImprimirDANFSe(TNFSe *NFSe = nullptr);
    // One PDF file per document; ArquivoPDF names the last one.
    virtual void ImprimirDANFSePDF(TNFSe *NFSe = nullptr);

  protected:
    [[noreturn]] void ErroAbstrato(const QString &AMensagem) const;

  private:
    friend class TRADuNFSe;
    // The component's side of the link, without calling back.
    void limparLigacao() { m_radunfse.clear(); }

    QPointer<TRADuNFSe> m_radunfse;
};
