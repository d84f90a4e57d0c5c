#pragma once
// The DANFSe of a loaded NFS-e, the DAMDFE of a loaded manifest and the
// printout of a manifest's event: a printer of the fiscal library made and
// linked to the component for one print only, set up as the store prints its
// documents, and the program's own forms shown in the program's report
// preview. A PDF goes into the folder of the file given, under the name the
// library gives it (the document's key or identifier). Nothing here traces
// itself: the routines that call it do.
#include "radumdfedaeventorl.h"
#include "radumdfedamdferlretrato.h"
#include "radunfsedanfserlretrato.h"

#include <QString>
#include <QStringList>

class TNFSe;
class TRADuNFSe;
class TRADuNFSeDANFSeRL;

namespace mdfe {
class TInfEventoCollectionItem;
class TMDFe;
class TRADuMDFe;
class TRADuMDFeDAMDFeRL;
} // namespace mdfe

// The portrait DANFSe in the program's preview.
class TVXDANFSe : public TfrlDANFSeRLRetrato
{
  public:
    // The e-mail address the preview offers.
    QString EmailDestino;

    // Shows the document in the report preview (modal), on the printer of
    // that index when it is 0 or more.
    void Visualizar(TRADuNFSeDANFSeRL *danfse, TNFSe *nfse, int impressora);
};

// The portrait DAMDFE in the program's preview.
class TVXDAMDFe : public mdfe::TfrlDAMDFeRLRetrato
{
  public:
    QString EmailDestino;

    void Visualizar(mdfe::TRADuMDFeDAMDFeRL *damdfe, mdfe::TMDFe *manifesto, int impressora);
};

// The printout of a manifest's event in the program's preview.
class TVXMDFeDAEvento : public mdfe::TfrmMDFeDAEventoRLRetrato
{
  public:
    QString EmailDestino;

    void Visualizar(mdfe::TRADuMDFeDAMDFeRL *damdfe, mdfe::TMDFe *manifesto,
                    mdfe::TInfEventoCollectionItem *evento);
};

// The DANFSe of the component's first NFS-e, previewed or written as PDF. No
// component: nothing. No NFS-e: the error "Nenhuma NFS-e carregada para
// imprimir o DANFSe!". The provider's texts the document lacks come from the
// company records (FiscalEmpresaDados, FiscalEmpresaEndereco).
void radu_imprimirdanfse(const QString &logo, const QString &arquivoPdf, const QString &prefeitura,
                         int impressora, TRADuNFSe *nfse, const QString &email);
// The DAMDFE of the component's first manifest ("Nenhum MDF-e carregado para
// imprimir o DAMDFe!" without one).
void radu_imprimirdamdfe(const QString &logo, const QString &arquivoPdf, const QString &email,
                         mdfe::TRADuMDFe *mdf);
// The first event of the component with its first manifest ("Nenhum MDF-e
// carregado para imprimir o evento!" without a manifest, "Nenhum xml de
// evento de MDF-e carregado para imprimir!" without an event). As PDF, every
// loaded event is written, each under its own identifier.
void radu_imprimireventomdfe(const QString &logo, const QString &arquivoPdf, const QString &email,
                             mdfe::TRADuMDFe *mdf);

// The program's manifest component emptied and loaded with the XML, through
// the MDF-e issuing's call "MDFeRADU_CarregarManifesto"; null when that area
// is not installed.
mdfe::TRADuMDFe *MDFeParaImprimir(const QString &xml);

// Registers the print routines "radu_imprimirdanfse", "radu_imprimirdamdfe"
// and "radu_imprimireventomdfe" (their arguments where they are registered).
void InstallImpressaoDocumentos();
QStringList ImpressaoDocumentosEntryPoints();
