/*
 * Ties a printer to one manifest component from both ends and works out the folder for its PDF
 * files. The link is held in a guarded pointer and changed through shared helpers that also update
 * the component's side. The print operations only raise here, so a derived printer overrides those
 * it supports.
 */
#include "radumdfedamdfe.h"

#include "mdfemodelo.h"
#include "radudfeligacao.h"
#include "radumdfe.h"
#include "radumdfemanifestos.h"

namespace mdfe {

TRADuMDFeDAMDFeClass::TRADuMDFeDAMDFeClass(QObject *AOwner) : TRADuDFeReport(AOwner) {}

TRADuMDFeDAMDFeClass::~TRADuMDFeDAMDFeClass()
{
    // The component must not keep pointing at a printer that is gone.
    radudfeligacao::Desligar(this, m_radumdfe, &TRADuMDFe::DAMDFE, &TRADuMDFe::limparLigacaoDAMDFE);
}

void TRADuMDFeDAMDFeClass::SetRADuMDFe(QObject *AValue)
{
    // The cast gives null both for a null AValue, which unlinks, and for an object of another
    // type; testing AValue as well tells the two apart.
    auto *mdfe = dynamic_cast<TRADuMDFe *>(AValue);
    if (AValue && !mdfe)
        throw ERADuMDFeException(QStringLiteral("DAMDFe deve ser do tipo TRADuMDFe"));
    radudfeligacao::Ligar(this, m_radumdfe, mdfe, &TRADuMDFe::DAMDFE, &TRADuMDFe::SetDAMDFE);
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
    // The first manifest decides the date: issued on 31 January and printed on 2 February, it
    // gives the January date only with EmissaoPathMDFe set.
    const QDateTime data = arquivos.EmissaoPathMDFe ? m.Ide.dhEmi : mdfe->Relogio.Agora();
    return arquivos.GetPath(aPath, QStringLiteral("MDFe"), m.Emit.CNPJCPF, m.Emit.IE, data);
}

TRADuMDFe *TRADuMDFeDAMDFeClass::RADuMDFe() const
{
    return m_radumdfe.data();
}

} // namespace mdfe
