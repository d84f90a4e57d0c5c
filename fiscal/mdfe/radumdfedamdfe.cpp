#include "radumdfedamdfe.h"

#include "mdfemodelo.h"
#include "radumdfe.h"
#include "radumdfemanifestos.h"

namespace mdfe {

TRADuMDFeDAMDFeClass::TRADuMDFeDAMDFeClass(QObject *AOwner) : TRADuDFeReport(AOwner) {}

TRADuMDFeDAMDFeClass::~TRADuMDFeDAMDFeClass()
{
    // The component must not keep pointing at a printer that is gone.
    TRADuMDFe *mdfe = m_radumdfe.data();
    m_radumdfe.clear();
    if (mdfe && mdfe->DAMDFE() == this)
        mdfe->limparLigacaoDAMDFE();
}

void TRADuMDFeDAMDFeClass::SetRADuMDFe(QObject *AValue)
{
    if (AValue == m_radumdfe.data())
        return;
    auto *mdfe = dynamic_cast<TRADuMDFe *>(AValue);
    if (AValue && !mdfe)
        throw ERADuMDFeException(QStringLiteral("DAMDFe deve ser do tipo TRADuMDFe"));

    TRADuMDFe *anterior = m_radumdfe.data();
    m_radumdfe = mdfe;
    if (anterior && anterior->DAMDFE() == this)
        anterior->SetDAMDFE(nullptr);
    if (mdfe && mdfe->DAMDFE() != this)
        mdfe->SetDAMDFE(this);
}

void TRADuMDFeDAMDFeClass::ImprimirDAMDFe(TMDFe *)
{
    throw ERADuMDFeException(QStringLiteral("ImprimirDAMDFe"));
}

void TRADuMDFeDAMDFeClass::ImprimirDAMDFePDF(TMDFe *)
{
    throw ERADuMDFeException(QStringLiteral("ImprimirDAMDFePDF"));
}

void TRADuMDFeDAMDFeClass::ImprimirDAMDFePDF(QIODevice *, TMDFe *)
{
    throw ERADuMDFeException(QStringLiteral("ImprimirDAMDFePDF"));
}

void TRADuMDFeDAMDFeClass::ImprimirEVENTO(TMDFe *)
{
    throw ERADuMDFeException(QStringLiteral("ImprimirEVENTO"));
}

void TRADuMDFeDAMDFeClass::ImprimirEVENTOPDF(TMDFe *)
{
    throw ERADuMDFeException(QStringLiteral("ImprimirEVENTOPDF"));
}

QString TRADuMDFeDAMDFeClass::GetSeparadorPathPDF(const QString &aPath)
{
    TRADuMDFe *mdfe = RADuMDFe();
    if (!mdfe || mdfe->Manifestos().Count() == 0)
        return aPath;
    const TMDFe &m = mdfe->Manifestos().Items(0).MDFe();
    TArquivosConfMDFe &arquivos = mdfe->Configuracoes().Arquivos();
    const QDateTime data = arquivos.EmissaoPathMDFe ? m.Ide.dhEmi : mdfe->Relogio.Agora();
    return arquivos.GetPath(aPath, QStringLiteral("MDFe"), m.Emit.CNPJCPF, m.Emit.IE, data);
}

TRADuMDFe *TRADuMDFeDAMDFeClass::RADuMDFe() const
{
    return m_radumdfe.data();
}

} // namespace mdfe
