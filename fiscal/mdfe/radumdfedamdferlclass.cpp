/*
 * Turns print requests into one job, into files or into a stream, for a given manifest or for
 * those loaded in the linked component. Manifest requests pass through ManifestosAImprimir to the
 * static operations of TfrlDAMDFeRL, with damdfeRetrato as the factory of the layout; event
 * requests walk the component's events and go to the event report. The operations that write files
 * clear ArquivoPDF first and then record what they wrote. The preview hook is one for the whole
 * program, not one per printer.
 */
#include "radumdfedamdferlclass.h"

#include "dfeutil.h"
#include "mdfeeventomdfe.h"
#include "mdfemodelo.h"
#include "radudfeutil.h"
#include "radumdfe.h"
#include "radumdfedaeventorl.h"
#include "radumdfedamdferl.h"
#include "radumdfedamdferlretrato.h"
#include "radumdfemanifestos.h"
#include "radunfedanferl.h"

namespace mdfe {

namespace {

// A static inside the function is built on first use, so the hook can be set from another unit's
// start-up code whatever the order of initialisation.
TPreviewDAMDFeRL &damdfePreview()
{
    static TPreviewDAMDFeRL preview;
    return preview;
}

std::unique_ptr<TfrlDAMDFeRL> damdfeRetrato()
{
    return std::make_unique<TfrlDAMDFeRLRetrato>();
}

} // namespace

TRADuMDFeDAMDFeRL::TRADuMDFeDAMDFeRL(QObject *AOwner) : TRADuMDFeDAMDFeClass(AOwner) {}

TRADuMDFeDAMDFeRL::~TRADuMDFeDAMDFeRL() = default;

QDateTime TRADuMDFeDAMDFeRL::Agora() const
{
    return Relogio ? Relogio() : QDateTime::currentDateTime();
}

void TRADuMDFeDAMDFeRL::SetPreview(TPreviewDAMDFeRL APreview)
{
    damdfePreview() = std::move(APreview);
}

const TPreviewDAMDFeRL &TRADuMDFeDAMDFeRL::Preview()
{
    return damdfePreview();
}

void TRADuMDFeDAMDFeRL::MostrarPreview(const vxreport::PreparedReport &AJob, TDFeFiltroPDF &AFiltro)
{
    if (!damdfePreview())
        throw ERADuMDFeException(QStringLiteral(
            "Visualização de impressão não disponível. Desligue MostraPreview para imprimir."));
    damdfePreview()(AJob, AFiltro);
}

// The pointers still belong to the component or the caller. With neither a manifest nor a
// component the list is empty: printing then raises, while the PDF operations write nothing.
QList<TMDFe *> TRADuMDFeDAMDFeRL::ManifestosAImprimir(TMDFe *AMDFe)
{
    QList<TMDFe *> lista;
    if (AMDFe)
        lista << AMDFe;
    else if (TRADuMDFe *mdfe = RADuMDFe())
        for (int i = 0; i < mdfe->Manifestos().Count(); ++i)
            lista << &mdfe->Manifestos().Items(i).MDFe();
    return lista;
}

void TRADuMDFeDAMDFeRL::ImprimirDAMDFe(TMDFe *AMDFe)
{
    TfrlDAMDFeRL::ImprimirRelatorios(damdfeRetrato, this, ManifestosAImprimir(AMDFe));
}

void TRADuMDFeDAMDFeRL::ImprimirDAMDFePDF(TMDFe *AMDFe)
{
    setArquivoPDF(QString());
    for (TMDFe *m : ManifestosAImprimir(AMDFe)) {
        // Only the key's digits reach the file name.
        const QString arquivo =
            NomeArquivoPDF(dfeutil::SomenteDigitos(m->infMDFe.Id) + QStringLiteral("-mdfe.pdf"));
        TfrlDAMDFeRL::GravarPDF(damdfeRetrato, this, m, arquivo);
        // Set only after the file is written, so a failure leaves the name of the last finished
        // PDF.
        setArquivoPDF(arquivo);
    }
}

void TRADuMDFeDAMDFeRL::ImprimirDAMDFePDF(QIODevice *AStream, TMDFe *AMDFe)
{
    if (!AStream)
        throw ERADuMDFeException(QStringLiteral("AStream precisa estar definido"));
    for (TMDFe *m : ManifestosAImprimir(AMDFe)) {
        danferl::EsvaziarStream(AStream);
        TfrlDAMDFeRL::GravarPDF(damdfeRetrato, this, m, AStream);
    }
}

// Only the loaded Id is reduced to digits here; AChave is compared as given, so a prefix or a
// space in it prevents a match.
TMDFe *TRADuMDFeDAMDFeRL::ManifestoDaChave(const QString &AChave)
{
    TRADuMDFe *mdfe = RADuMDFe();
    if (!mdfe)
        return nullptr;
    for (int i = 0; i < mdfe->Manifestos().Count(); ++i) {
        TMDFe &m = mdfe->Manifestos().Items(i).MDFe();
        if (dfeutil::SomenteDigitos(m.infMDFe.Id) == AChave)
            return &m;
    }
    return nullptr;
}

void TRADuMDFeDAMDFeRL::ImprimirEVENTO(TMDFe *AMDFe)
{
    TRADuMDFe *mdfe = RADuMDFe();
    if (!mdfe)
        return;
    TInfEventoCollection &eventos = mdfe->EventoMDFe().Evento;
    for (int i = 0; i < eventos.Count(); ++i) {
        TInfEventoCollectionItem &ev = *eventos.Items(i);
        // The key as the event holds it; the PDFs compare its digits.
        TMDFe *m = AMDFe ? AMDFe : ManifestoDaChave(ev.InfEvento.chMDFe);
        TfrmMDFeDAEventoRL::ImprimirEvento(TfrmMDFeDAEventoRLRetrato::Criar, this, ev, m);
    }
}

void TRADuMDFeDAMDFeRL::ImprimirEVENTOPDF(TMDFe *AMDFe)
{
    setArquivoPDF(QString());
    TRADuMDFe *mdfe = RADuMDFe();
    if (!mdfe)
        return;
    QStringList arquivos;
    TInfEventoCollection &eventos = mdfe->EventoMDFe().Evento;
    for (int i = 0; i < eventos.Count(); ++i) {
        TInfEventoCollectionItem &ev = *eventos.Items(i);
        TMDFe *m = AMDFe ? AMDFe : ManifestoDaChave(dfeutil::SomenteDigitos(ev.InfEvento.chMDFe));
        // Only the Id's digits reach the file name.
        const QString arquivo =
            NomeArquivoPDF(dfeutil::SomenteDigitos(ev.InfEvento.Id) + QStringLiteral("-procEventoMDFe.pdf"));
        TfrmMDFeDAEventoRL::GravarPDF(TfrmMDFeDAEventoRLRetrato::Criar, this, ev, m, arquivo);
        arquivos << arquivo;
        // Rebuilt after each file, so if the third event fails ArquivoPDF still lists the first
        // two.
        setArquivoPDF(arquivos.join(QStringLiteral("\r\n")));
    }
}

} // namespace mdfe
