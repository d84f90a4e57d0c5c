#pragma once
// Printout of a number voiding (inutilização): the base form with its report,
// PDF filter and class operations, and the portrait layout that fills the
// report from the request's answer.
#include "radudfereportfortes.h"

#include <functional>
#include <memory>

class QIODevice;
class TNFe;
class TinutNFe;
class TRADuNFeDANFeRL;

class TfrmNFeDAInutRL : public TDFeFormularioRL
{
  public:
    TfrmNFeDAInutRL();

    TDFeRelatorio RLNFeInut;
    TinutNFe *FInutNFe = nullptr;
    TNFe *FNFe = nullptr;
    TRADuNFeDANFeRL *FDANFeComponente = nullptr;

    using TFabrica = std::function<std::unique_ptr<TfrmNFeDAInutRL>()>;
    // Previewed with MostraPreview, printed otherwise.
    static void Imprimir(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe, TinutNFe &AInutNFe, TNFe *ANFe);
    static void SalvarPDF(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe, TinutNFe &AInutNFe, TNFe *ANFe,
                          const QString &AFile);
    static void SalvarPDFStream(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe, TinutNFe &AInutNFe,
                                TNFe *ANFe, QIODevice *AStream);

  private:
    static std::unique_ptr<TfrmNFeDAInutRL> Criar(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe,
                                                  TinutNFe &AInutNFe, TNFe *ANFe);
    void PrepararPDF();
};

class TfrmNFeDAInutRLRetrato : public TfrmNFeDAInutRL
{
  public:
    TfrmNFeDAInutRLRetrato();
    static std::unique_ptr<TfrmNFeDAInutRL> Criar() { return std::make_unique<TfrmNFeDAInutRLRetrato>(); }

    // The credit of the footer when the printer gives neither system nor user.
    static QString CreditoPadrao();

  private:
    void RLInutBeforePrint();
};
