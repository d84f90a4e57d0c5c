#pragma once
// Base of the DANFSe report forms: one report of the band-report engine for
// one document, its PDF filter, the document and the printer it prints for,
// and the class operations that print several documents as one job or write
// one document to a PDF file. The portrait layout derives from it.
#include "radudfereportfortes.h"

#include <QList>
#include <functional>
#include <memory>

class TNFSe;
class TRADuNFSeDANFSeRL;

class TfrlDANFSeRL : public TDFeFormularioRL
{
  public:
    TfrlDANFSeRL();

    // A4 portrait, Arial 13 px by default; the preview's caption is its title.
    TDFeRelatorio RLNFSe;
    // The document printed and the printer whose settings apply; not owned.
    TNFSe *NFSe = nullptr;
    TRADuNFSeDANFSeRL *DANFSe = nullptr;

    // Scales bands, controls and fonts by NovaEscala against the engine's
    // 96 units per inch, when the printer's AlterarEscalaPadrao is on.
    void AjustarEscala();
    // PDF title "NFSe - <number>" and the key words of the document.
    void ConfigurarDocumentoPDF();

    // Makes a form of one layout; the operations below are called with the
    // layout's maker, as on the layout's class.
    using TFabrica = std::function<std::unique_ptr<TfrlDANFSeRL>()>;
    // Every document as one job, page numbers restarting with each; previewed
    // with MostraPreview, printed otherwise. The forms are freed also when
    // the job fails.
    static void Imprimir(const TFabrica &AFabrica, TRADuNFSeDANFSeRL *ADANFSe, const QList<TNFSe *> &ANFSes);
    static void SalvarPDF(const TFabrica &AFabrica, TRADuNFSeDANFSeRL *ADANFSe, TNFSe *ANFSe,
                          const QString &AFile);

    // Where printing goes: the printer of the job is handed here just before
    // the pages go out (tests send it to a PDF file). Unset: the printer as
    // the settings left it.
    static void SetDestinoImpressao(std::function<void(QPrinter &)> ADestino);

  protected:
    // Makes a form with the document and the printer set and scaled.
    static std::unique_ptr<TfrlDANFSeRL> Criar(const TFabrica &AFabrica, TRADuNFSeDANFSeRL *ADANFSe,
                                               TNFSe *ANFSe);
};
