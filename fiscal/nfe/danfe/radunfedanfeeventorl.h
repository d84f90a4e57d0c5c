#pragma once
// Printout of an event of a note (correction letter, cancellation, cancellation
// by substitution, recipient manifests, EPEC): the base form with its report,
// PDF filter and class operations, and the portrait layout that fills the
// report from the event, its answer and, when given, the note.
#include "radudfereportfortes.h"

#include <functional>
#include <memory>

class QIODevice;
class TNFe;
class TInfEventoCollectionItem;
class TRADuNFeDANFeRL;

class TfrlDANFeEventoRL : public TDFeFormularioRL
{
  public:
    TfrlDANFeEventoRL();

    TDFeRelatorio RLEvento;
    TNFe *FNFe = nullptr;
    TRADuNFeDANFeRL *FDANFeComponente = nullptr;
    TInfEventoCollectionItem *FEventoNFe = nullptr;

    using TFabrica = std::function<std::unique_ptr<TfrlDANFeEventoRL>()>;
    static void Imprimir(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe, TInfEventoCollectionItem &AEvento,
                         TNFe *ANFe);
    static void SalvarPDF(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe, TInfEventoCollectionItem &AEvento,
                          TNFe *ANFe, const QString &AFile);
    static void SalvarPDFStream(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe,
                                TInfEventoCollectionItem &AEvento, TNFe *ANFe, QIODevice *AStream);

  private:
    static std::unique_ptr<TfrlDANFeEventoRL> Criar(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe,
                                                    TInfEventoCollectionItem &AEvento, TNFe *ANFe);
};

class TfrlDANFeEventoRLRetrato : public TfrlDANFeEventoRL
{
  public:
    TfrlDANFeEventoRLRetrato();
    static std::unique_ptr<TfrlDANFeEventoRL> Criar() { return std::make_unique<TfrlDANFeEventoRLRetrato>(); }

  private:
    void RLEventoBeforePrint();
    void MostrarBandas();
    void Participante(const QString &APrefixo, const QString &ANome, const QString &ADocumento,
                      const QString &AxLgr, const QString &Anro, const QString &AxCpl, const QString &AxBairro,
                      int ACEP, const QString &AxMun, const QString &AFone, const QString &AUF,
                      const QString &AIE);
};
