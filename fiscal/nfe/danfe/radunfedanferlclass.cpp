/*
 * Turns the component's print, PDF-file and PDF-stream calls into work for the report forms. Such
 * a call collects its documents, from the note passed in or from the component linked through
 * RADuNFe(), and hands them with a form factory to the form class. DANFE factories come from a
 * process-wide map that layouts fill by registering; events and voidings use a fixed portrait
 * form. The file variants clear ArquivoPDF before working and fill it with the names written,
 * while the stream variants empty the stream before a document goes in. The preview window is a
 * second process-wide slot, shared by all printers.
 */
#include "radunfedanferlclass.h"

#include "dfeeventonfe.h"
#include "dfeinutnfe.h"
#include "dfenfe.h"
#include "radunfe.h"
#include "radunfedainutrl.h"
#include "radunfedanfeeventorl.h"
#include "radunfedanferl.h"
#include "radunfenotasfiscais.h"

#include <QFileInfo>
#include <map>

namespace {

// The map lives inside the function so that it is built on first use. Layouts register from static
// initialisers of their own units, which may run before a namespace-level map here would exist.
std::map<TLayoutDANFeRL, TRADuNFeDANFeRL::TFabricaDANFeRL> &danferlLayouts()
{
    static std::map<TLayoutDANFeRL, TRADuNFeDANFeRL::TFabricaDANFeRL> layouts;
    return layouts;
}

TPreviewDANFeRL &danferlPreview()
{
    static TPreviewDANFeRL preview;
    return preview;
}

// Keeps the digits alone, so an Id such as NFe3524 and a bare key 3524 compare equal and give the
// same file name.
QString danferlDigitos(const QString &s)
{
    QString d;
    for (QChar c : s)
        if (c.isDigit())
            d += c;
    return d;
}

QString danferlNomeLayout(TLayoutDANFeRL l)
{
    switch (l) {
    case TLayoutDANFeRL::Paisagem:
        return QStringLiteral("TfrlDANFeRLPaisagem");
    case TLayoutDANFeRL::Simplificado:
        return QStringLiteral("TfrlDANFeRLSimplificado");
    case TLayoutDANFeRL::Retrato:
        break;
    }
    return QStringLiteral("TfrlDANFeRLRetrato");
}

} // namespace

TFonte::TFonte(QObject *AOwner) : QObject(AOwner)
{
    setObjectName(QStringLiteral("Fonte"));
}

QString TFonte::NomeDaFonte(TNomeFonte ANome)
{
    switch (ANome) {
    case nfCourierNew:
        return QStringLiteral("Courier New");
    case nfArial:
        return QStringLiteral("Arial");
    case nfTimesNewRoman:
        break;
    }
    return QStringLiteral("Times New Roman");
}

// ---------------------------------------------------------------------------

TRADuNFeDANFeRL::TRADuNFeDANFeRL(QObject *AOwner) : TRADuNFeDANFEClass(AOwner), m_fonte(new TFonte(this)) {}

TRADuNFeDANFeRL::~TRADuNFeDANFeRL() = default;

QDateTime TRADuNFeDANFeRL::Agora() const
{
    return Relogio ? Relogio() : QDateTime::currentDateTime();
}

// A request for true is dropped while the type is tiRetrato, so a caller sets TipoDANFE first and
// the EAN column afterwards.
void TRADuNFeDANFeRL::SetExibeEAN(bool AValue)
{
    m_exibeEAN = TipoDANFE() == tiRetrato ? false : AValue;
}

// Going to portrait clears the EAN flag for good: a later change back to landscape does not bring
// it back.
void TRADuNFeDANFeRL::SetTipoDANFE(TdfeTipoImpressao AValue)
{
    TRADuNFeDANFEClass::SetTipoDANFE(AValue);
    if (AValue == tiRetrato)
        m_exibeEAN = false;
}

TLayoutDANFeRL TRADuNFeDANFeRL::LayoutDoTipo(TdfeTipoImpressao ATipo)
{
    switch (ATipo) {
    case tiPaisagem:
        return TLayoutDANFeRL::Paisagem;
    case tiSimplificado:
        return TLayoutDANFeRL::Simplificado;
    default:
        return TLayoutDANFeRL::Retrato;
    }
}

void TRADuNFeDANFeRL::RegistrarLayout(TLayoutDANFeRL ALayout, TFabricaDANFeRL AFabrica)
{
    danferlLayouts()[ALayout] = std::move(AFabrica);
}

// An empty factory counts as no factory, so registering an empty function withdraws a layout. The
// exception names the layout that was asked for.
TRADuNFeDANFeRL::TFabricaDANFeRL TRADuNFeDANFeRL::FabricaDoLayout(TLayoutDANFeRL ALayout)
{
    const auto it = danferlLayouts().find(ALayout);
    if (it == danferlLayouts().end() || !it->second)
        throw ERADuNFeException(QStringLiteral("Layout do DANFE não disponível: ") + danferlNomeLayout(ALayout));
    return it->second;
}

void TRADuNFeDANFeRL::SetPreview(TPreviewDANFeRL APreview)
{
    danferlPreview() = std::move(APreview);
}

const TPreviewDANFeRL &TRADuNFeDANFeRL::Preview()
{
    return danferlPreview();
}

void TRADuNFeDANFeRL::MostrarPreview(const vxreport::PreparedReport &AJob, TDFeFiltroPDF &AFiltro)
{
    if (!danferlPreview())
        throw ERADuNFeException(
            QStringLiteral("Visualização de impressão não disponível. Desligue MostraPreview para imprimir."));
    danferlPreview()(AJob, AFiltro);
}

TRADuNFe &TRADuNFeDANFeRL::ComponenteLigado(const QString &AOperacao)
{
    if (!RADuNFe())
        throw ERADuNFeException(AOperacao + QStringLiteral(": componente NF-e não associado."));
    return *RADuNFe();
}

// The list holds pointers to the component's own notes, not copies, so it serves for the current
// call. Without a component it is empty instead of raising.
QList<TNFe *> TRADuNFeDANFeRL::NotasDoComponente()
{
    QList<TNFe *> notas;
    if (!RADuNFe())
        return notas;
    TNotasFiscais &nf = RADuNFe()->NotasFiscais();
    for (int i = 0; i < nf.Count(); ++i)
        notas << &nf.Items(i).NFe();
    return notas;
}

// Returns the first loaded note whose key has the event's digits, or null when that note is not
// loaded; the event form then gets no note.
TNFe *TRADuNFeDANFeRL::NotaDoEvento(const TInfEventoCollectionItem &AEvento)
{
    const QString chave = danferlDigitos(AEvento.InfEvento.chNFe);
    for (TNFe *n : NotasDoComponente())
        if (danferlDigitos(n->InfNFe.Id) == chave)
            return n;
    return nullptr;
}

void TRADuNFeDANFeRL::EsvaziarStream(QIODevice *AStream)
{
    danferl::EsvaziarStream(AStream);
}

// ---- DANFE ------------------------------------------------------------------

void TRADuNFeDANFeRL::ImprimirDANFE(TNFe *NFE)
{
    QList<TNFe *> notas;
    if (NFE)
        notas << NFE;
    else {
        ComponenteLigado(QStringLiteral("ImprimirDANFE"));
        notas = NotasDoComponente();
    }
    TfrlDANFeRL::Imprimir(FabricaDoLayout(LayoutDoTipo(TipoDANFE())), this, notas);
}

void TRADuNFeDANFeRL::ImprimirDANFEPDF(TNFe *NFE)
{
    // Cleared before anything can raise, so a failed run does not leave the previous run's file
    // names behind.
    setArquivoPDF(QString());
    const TfrlDANFeRL::TFabrica fabrica = FabricaDoLayout(LayoutDoTipo(TipoDANFE()));
    QList<TNFe *> notas;
    if (NFE)
        notas << NFE;
    else {
        ComponenteLigado(QStringLiteral("ImprimirDANFEPDF"));
        notas = NotasDoComponente();
    }
    QStringList arquivos;
    for (TNFe *n : notas) {
        const QString arquivo = NomeArquivoPDF(danferlDigitos(n->InfNFe.Id) + QStringLiteral("-nfe.pdf"));
        TfrlDANFeRL::SalvarPDF(fabrica, this, n, arquivo);
        arquivos << arquivo;
        // Updated after each file, one name per line: if the third note fails, the first two files
        // are still listed.
        setArquivoPDF(arquivos.join(QLatin1Char('\n')));
    }
}

void TRADuNFeDANFeRL::ImprimirDANFEPDF(QIODevice *AStream, TNFe *NFE)
{
    if (!AStream)
        throw ERADuNFeException(QStringLiteral("AStream precisa estar definido"));
    const TfrlDANFeRL::TFabrica fabrica = FabricaDoLayout(LayoutDoTipo(TipoDANFE()));
    QList<TNFe *> notas;
    if (NFE)
        notas << NFE;
    else {
        ComponenteLigado(QStringLiteral("ImprimirDANFEPDF"));
        notas = NotasDoComponente();
    }
    for (TNFe *n : notas) {
        EsvaziarStream(AStream);
        TfrlDANFeRL::SalvarPDFStream(fabrica, this, n, AStream);
    }
}

// ---- Events -------------------------------------------------------------------

void TRADuNFeDANFeRL::ImprimirEVENTO(TNFe *NFE)
{
    TRADuNFe &nfe = ComponenteLigado(QStringLiteral("ImprimirEVENTO"));
    // With a note given, or with none loaded, all events get NFE as it came, which may be null.
    // Otherwise an event is paired with its own loaded note by key.
    const bool semPareamento = NFE || nfe.NotasFiscais().Count() == 0;
    for (TInfEventoCollectionItem &ev : nfe.EventoNFe().InfEvento)
        TfrlDANFeEventoRL::Imprimir(TfrlDANFeEventoRLRetrato::Criar, this, ev,
                                    semPareamento ? NFE : NotaDoEvento(ev));
}

void TRADuNFeDANFeRL::ImprimirEVENTOPDF(TNFe *NFE)
{
    setArquivoPDF(QString());
    TRADuNFe &nfe = ComponenteLigado(QStringLiteral("ImprimirEVENTOPDF"));
    const bool semPareamento = NFE || nfe.NotasFiscais().Count() == 0;
    QStringList arquivos;
    for (TInfEventoCollectionItem &ev : nfe.EventoNFe().InfEvento) {
        const QString arquivo =
            NomeArquivoPDF(danferlDigitos(ev.InfEvento.Id) + QStringLiteral("-procEventoNFe.pdf"));
        TfrlDANFeEventoRL::SalvarPDF(TfrlDANFeEventoRLRetrato::Criar, this, ev,
                                     semPareamento ? NFE : NotaDoEvento(ev), arquivo);
        arquivos << arquivo;
        setArquivoPDF(arquivos.join(QLatin1Char('\n')));
    }
}

void TRADuNFeDANFeRL::ImprimirEVENTOPDF(QIODevice *AStream, TNFe *NFE)
{
    if (!AStream)
        throw ERADuNFeException(QStringLiteral("AStream precisa estar definido"));
    TRADuNFe &nfe = ComponenteLigado(QStringLiteral("ImprimirEVENTOPDF"));
    TInfEventoCollection &eventos = nfe.EventoNFe().InfEvento;
    // In this branch one event at most is written. The first event with the given note's key wins;
    // if there is none, the first event of the collection is printed without a note.
    if (NFE || nfe.NotasFiscais().Count() == 0) {
        const QString chave = NFE ? danferlDigitos(NFE->InfNFe.Id) : QString();
        for (TInfEventoCollectionItem &ev : eventos)
            if (NFE && danferlDigitos(ev.InfEvento.chNFe) == chave) {
                EsvaziarStream(AStream);
                TfrlDANFeEventoRL::SalvarPDFStream(TfrlDANFeEventoRLRetrato::Criar, this, ev, NFE, AStream);
                return;
            }
        // The loop ends in its first round. It stands for "the first event, if there is one", so
        // an empty collection leaves the stream untouched.
        for (TInfEventoCollectionItem &ev : eventos) {
            EsvaziarStream(AStream);
            TfrlDANFeEventoRL::SalvarPDFStream(TfrlDANFeEventoRLRetrato::Criar, this, ev, nullptr, AStream);
            return;
        }
        return;
    }
    for (TInfEventoCollectionItem &ev : eventos) {
        EsvaziarStream(AStream);
        TfrlDANFeEventoRL::SalvarPDFStream(TfrlDANFeEventoRLRetrato::Criar, this, ev, NotaDoEvento(ev), AStream);
    }
}

// ---- Voiding --------------------------------------------------------------------

void TRADuNFeDANFeRL::ImprimirINUTILIZACAO(TNFe *NFE)
{
    TRADuNFe &nfe = ComponenteLigado(QStringLiteral("ImprimirINUTILIZACAO"));
    TfrmNFeDAInutRL::Imprimir(TfrmNFeDAInutRLRetrato::Criar, this, nfe.InutNFe(), NFE);
}

void TRADuNFeDANFeRL::ImprimirINUTILIZACAOPDF(TNFe *NFE)
{
    setArquivoPDF(QString());
    TRADuNFe &nfe = ComponenteLigado(QStringLiteral("ImprimirINUTILIZACAOPDF"));
    const QString arquivo =
        NomeArquivoPDF(danferlDigitos(nfe.InutNFe().Id) + QStringLiteral("-procInutNFe.pdf"));
    TfrmNFeDAInutRL::SalvarPDF(TfrmNFeDAInutRLRetrato::Criar, this, nfe.InutNFe(), NFE, arquivo);
    setArquivoPDF(arquivo);
}

void TRADuNFeDANFeRL::ImprimirINUTILIZACAOPDF(QIODevice *AStream, TNFe *NFE)
{
    if (!AStream)
        throw ERADuNFeException(QStringLiteral("AStream precisa estar definido"));
    TRADuNFe &nfe = ComponenteLigado(QStringLiteral("ImprimirINUTILIZACAOPDF"));
    // Emptied after the component check, so the stream keeps its content when no component is
    // linked.
    EsvaziarStream(AStream);
    TfrmNFeDAInutRL::SalvarPDFStream(TfrmNFeDAInutRLRetrato::Criar, this, nfe.InutNFe(), NFE, AStream);
}
