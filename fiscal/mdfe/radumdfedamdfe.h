#pragma once
// The DAMDFE printer as the manifest component sees it: the print settings of
// every fiscal printer plus the manifest's own (protocol text, cancelled and
// closed marks, the list of documents, the unloading municipalities), the
// link to one manifest component and the print operations a concrete printer
// provides. It prints nothing itself.
#include "dfeconversao.h"
#include "radudfereport.h"

#include <QPointer>
#include <QString>
#include <set>

class QIODevice;

namespace mdfe {

class TMDFe;
class TRADuMDFe;

// What the DAMDFE prints besides the manifest's groups.
enum TDadosExtrasMDFe : uint8_t { deValorTotal, deRelacaoDFe };
using TDadosExtrasMDFeSet = std::set<TDadosExtrasMDFe>;

class TRADuMDFeDAMDFeClass : public TRADuDFeReport
{
  public:
    explicit TRADuMDFeDAMDFeClass(QObject *AOwner = nullptr);
    ~TRADuMDFeDAMDFeClass() override;

    // ---- Link to the manifest component ---------------------------------------
    TRADuMDFe *RADuMDFe() const;
    // Links both ways; the previous component loses its DAMDFE. Anything but
    // a TRADuMDFe raises ERADuMDFeException "DAMDFe deve ser do tipo TRADuMDFe".
    void SetRADuMDFe(QObject *AValue);
    void setRADuMDFe(QObject *AValue) { SetRADuMDFe(AValue); }

    // ---- Settings ----------------------------------------------------------------
    // Kept for the settings files; the layouts do not read them.
    bool ImprimeHoraSaida = false;
    QString ImprimeHoraSaida_Hora;
    TdfeTipoImpressao TipoDAMDFe = tiSemGeracao;
    TdfeTamanhoPapel TamanhoPapel = tpA4;
    // Printed instead of the manifest's own protocol when not empty.
    QString Protocolo;
    // The manifest is printed as cancelled.
    bool Cancelada = false;
    // An authorised manifest is printed as closed.
    bool Encerrado = false;
    // deRelacaoDFe prints the list of the documents carried.
    TDadosExtrasMDFeSet ImprimeDadosExtras{deValorTotal, deRelacaoDFe};
    // The unloading municipality above each group of documents.
    bool ExibirMunicipioDescarregamento = false;

    // ---- Printing (a concrete printer provides these) ---------------------------
    // Each raises ERADuMDFeException with its own name.
    virtual void ImprimirDAMDFe(TMDFe *AMDFe = nullptr);
    virtual void ImprimirDAMDFePDF(TMDFe *AMDFe = nullptr);
    virtual void ImprimirDAMDFePDF(QIODevice *AStream, TMDFe *AMDFe = nullptr);
    virtual void ImprimirEVENTO(TMDFe *AMDFe = nullptr);
    virtual void ImprimirEVENTOPDF(TMDFe *AMDFe = nullptr);

    // The folder rule of the component's manifest files for the first loaded
    // manifest (issuer, issue date or today); the path unchanged without one.
    QString GetSeparadorPathPDF(const QString &aPath) override;

  private:
    friend class TRADuMDFe;
    // The component side of the link, without calling back.
    void limparLigacao() { m_radumdfe.clear(); }

    QPointer<TRADuMDFe> m_radumdfe;
};

} // namespace mdfe
