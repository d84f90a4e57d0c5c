/*
 * Turns notes into a print job, a preview or a PDF, and supplies the scaling, font, box and
 * text-format helpers the report forms build on. A factory given by the caller makes the concrete
 * layout, which is then bound to one note and the printer component and scaled. Printing prepares
 * one form per note and joins the results, while the two PDF routes handle a single note and set
 * its title and key words first. Whatever affects the pages has to be on the form before prepare()
 * runs. Forms keep plain pointers to the note and the component, so both must outlive them.
 */
#include "radunfedanferl.h"

#include "dfenfe.h"
#include "dfeutil.h"
#include "platform/report/output.h"
#include "platform/rtl/formatting.h"
#include "radunfedanferlclass.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>
#include <algorithm>

namespace danferl {

void AjustarEscala(vxreport::Report &ARelatorio, const TRADuDFeReport &AImpressora)
{
    // A scale of zero or less, or one equal to the engine's own units, leaves the report as built.
    if (!AImpressora.AlterarEscalaPadrao || AImpressora.NovaEscala <= 0 ||
        AImpressora.NovaEscala == int(vxreport::kUnitsPerInch))
        return;
    // With NovaEscala at 192 against 96 units the factor is 2: a label at left 10 moves to 20 and
    // its 8-point font becomes 16. The factor multiplies the current values, so a second call on
    // the same report would scale it again.
    const double f = AImpressora.NovaEscala / vxreport::kUnitsPerInch;
    for (const auto &b : ARelatorio.bands())
        b->height *= f;
    for (vxreport::Control *c : ARelatorio.allControls()) {
        c->left *= f;
        c->top *= f;
        c->width *= f;
        c->height *= f;
        if (c->isTextControl()) {
            auto *t = static_cast<vxreport::TextControl *>(c);
            t->font.setPointSizeF(t->font.pointSizeF() * f);
        }
    }
}

void AplicarFonte(vxreport::Report &ARelatorio, const TRADuNFeDANFeRL &AImpressora)
{
    TDFeReportFortes::AjustarMargem(ARelatorio, AImpressora);
    const TNomeFonte nome = AImpressora.Fonte().Nome;
    const QString familia = TFonte::NomeDaFonte(nome);
    // This replaces the family given when the controls were built, so it must run after they are
    // added; size, bold and italic are carried over. With Courier New each further call would take
    // off another point.
    for (vxreport::Control *c : ARelatorio.allControls()) {
        if (!c->isTextControl())
            continue;
        auto *t = static_cast<vxreport::TextControl *>(c);
        double tamanho = t->font.pointSizeF();
        // The fixed-pitch face runs wider; one point less keeps the texts in their boxes.
        if (nome == nfCourierNew)
            tamanho -= 1;
        t->font = vxreport::reportFont(familia, tamanho, t->font.bold(), t->font.italic());
    }
}

// Pads to nine digits first, because the cuts at 3 and 6 rely on that width: 4567 becomes
// "000004567" and then "000.004.567".
QString NumeroFormatado(int ANumero)
{
    const QString s = QStringLiteral("%1").arg(ANumero, 9, 10, QLatin1Char('0'));
    return s.left(3) + QLatin1Char('.') + s.mid(3, 3) + QLatin1Char('.') + s.mid(6, 3);
}

void DescreverDocumento(vxreport::Report &ARelatorio, const TNFe &ANFe, const QString &APrefixo,
                        bool AComValor)
{
    const QString numero = NumeroFormatado(ANFe.Ide.nNF);
    ARelatorio.document.title = APrefixo + numero;
    QString chaves = QStringLiteral("Número:") + numero + QStringLiteral("; Data de emissão: ") +
                     ANFe.Ide.dEmi.date().toString(QStringLiteral("dd/MM/yyyy")) +
                     QStringLiteral("; Destinatário: ") + ANFe.Dest.xNome + QStringLiteral("; CNPJ: ") +
                     ANFe.Dest.CNPJCPF;
    if (AComValor)
        chaves += QStringLiteral("; Valor total: ") + dfeutil::FormatarFloatBR(ANFe.Total.ICMSTot.vNF.toDouble());
    ARelatorio.document.keywords = chaves;
}

void CreditosPDF(vxreport::Report &ARelatorio)
{
    ARelatorio.document.author = QStringLiteral("TERVALO NX - Documentos fiscais eletrônicos");
    ARelatorio.document.creator = QStringLiteral("TERVALO NX - Relatórios");
}

void EsvaziarStream(QIODevice *AStream)
{
    if (auto *b = qobject_cast<QBuffer *>(AStream)) {
        if (!b->isOpen())
            b->open(QIODevice::ReadWrite);
        b->buffer().clear();
        // Clearing the array behind the buffer does not move the device's position; without this
        // the next write would begin at the old offset.
        b->seek(0);
    } else if (auto *f = qobject_cast<QFileDevice *>(AStream)) {
        if (f->isOpen())
            f->resize(0);
    } else if (AStream->isOpen() && !AStream->isSequential()) {
        // A device that is closed or sequential is left untouched, since it cannot seek.
        AStream->seek(0);
    }
}

void GravarStream(vxreport::Report &ARelatorio, QIODevice *AStream)
{
    const vxreport::PreparedReport paginas = ARelatorio.prepare();
    // A device that is already open keeps its mode, and one opened here is left open for the
    // caller.
    if (!AStream->isOpen())
        AStream->open(QIODevice::ReadWrite);
    vxreport::savePdf(paginas, AStream);
}

vxreport::Label *Rotulo(vxreport::Band *ABanda, const QString &ANome, const QString &ATexto, double ALeft,
                        double ATop, double AWidth, double ATamanho, bool ANegrito, int ATag,
                        vxreport::Alignment AAlinhamento)
{
    auto *l = ABanda->add<vxreport::Label>();
    l->name = ANome;
    l->caption = ATexto;
    l->left = ALeft;
    l->top = ATop;
    l->width = AWidth;
    l->font = vxreport::reportFont(QStringLiteral("Arial"), ATamanho, ANegrito);
    // The height is derived from the font, so the font has to be set first.
    l->height = vxreport::lineHeight(l->font) + 1;
    l->tag = ATag;
    l->alignment = AAlinhamento;
    return l;
}

vxreport::Draw *Desenho(vxreport::Band *ABanda, vxreport::Draw::Shape AForma, double ALeft, double ATop,
                        double AWidth, double AHeight)
{
    auto *d = ABanda->add<vxreport::Draw>();
    d->shape = AForma;
    d->left = ALeft;
    d->top = ATop;
    d->width = AWidth;
    d->height = AHeight;
    d->penWidth = 0.8;
    return d;
}

vxreport::Memo *MemoFixo(vxreport::Band *ABanda, const QString &ANome, double ALeft, double ATop,
                         double AWidth, double AHeight, double ATamanho, bool ANegrito, int ATag,
                         vxreport::Alignment AAlinhamento)
{
    auto *m = ABanda->add<vxreport::Memo>();
    m->name = ANome;
    m->left = ALeft;
    m->top = ATop;
    m->width = AWidth;
    m->height = AHeight;
    m->font = vxreport::reportFont(QStringLiteral("Arial"), ATamanho, ANegrito);
    m->tag = ATag;
    m->alignment = AAlinhamento;
    return m;
}

// The caption is not copied, so the new label does not repeat the source's text.
vxreport::Label *CopiaRotulo(vxreport::Band *ABanda, const vxreport::Label &AFonte, int ASufixo)
{
    auto *l = ABanda->add<vxreport::Label>();
    l->name = AFonte.name + QString::number(ASufixo);
    l->alignment = AFonte.alignment;
    l->autoSize = AFonte.autoSize;
    l->font = AFonte.font;
    l->tag = AFonte.tag;
    l->left = AFonte.left;
    l->top = AFonte.top;
    l->width = AFonte.width;
    l->height = AFonte.height;
    return l;
}

// Caption and value are inset 3 units on each side: a box at left 100 and 80 wide has its texts at
// 103, 74 wide. The value starts 13 units below the top whatever AHeight is, so the height must
// leave room for a 9-point line.
vxreport::Label *Caixa(vxreport::Band *ABanda, const QString &ANome, const QString &ALegenda, double ALeft,
                       double ATop, double AWidth, double AHeight)
{
    auto *r = ABanda->add<vxreport::Draw>();
    r->shape = vxreport::Draw::Rectangle;
    r->left = ALeft;
    r->top = ATop;
    r->width = AWidth;
    r->height = AHeight;
    r->penWidth = 1;
    Rotulo(ABanda, QString(), ALegenda, ALeft + 3, ATop + 2, AWidth - 6, 6, false, kTagLegenda);
    return Rotulo(ABanda, ANome, QString(), ALeft + 3, ATop + 13, AWidth - 6, 9, false, kTagValor);
}

vxreport::Memo *CaixaMemo(vxreport::Band *ABanda, const QString &ANome, double ATop, double AHeight,
                          double ATamanho)
{
    auto *r = ABanda->add<vxreport::Draw>();
    r->shape = vxreport::Draw::Rectangle;
    r->left = 0;
    r->top = ATop;
    r->width = kLarguraLayout;
    r->height = AHeight;
    r->penWidth = 1;
    auto *m = ABanda->add<vxreport::Memo>();
    m->name = ANome;
    m->left = 5;
    m->top = ATop + 4;
    m->width = kLarguraLayout - 10;
    m->height = AHeight - 8;
    m->font = vxreport::reportFont(QStringLiteral("Arial"), ATamanho);
    m->autoStretch = true;
    m->tag = kTagValor;
    // The frame grows with the memo.
    const double minimo = AHeight;
    // The handler already on the band is kept and called first, so several boxes can share one
    // band. Assigning BeforePrint afterwards without chaining it the same way would stop the
    // frames from growing.
    ABanda->BeforePrint = [r, m, minimo, antes = ABanda->BeforePrint](vxreport::Band &b, bool &print) {
        if (antes)
            antes(b, print);
        // Measured against the starting height, not the current one, so a short text after a long
        // one shrinks the frame back. For AHeight 60, a text 100 high gives a frame of 108, and
        // one 30 high keeps it at 60. The 8 is the memo's margin of 4 above and below.
        r->height = std::max(minimo, m->printHeight(vxreport::PrintContext{}) + 8);
    };
    return m;
}

// Only the digits decide the format, so punctuation in the input does not matter: "11 98765 4321"
// has eleven and becomes "(11)98765-4321". With any other count the original text comes back,
// punctuation included.
QString FoneFormatado(const QString &AFone)
{
    QString d;
    for (QChar c : AFone)
        if (c.isDigit())
            d += c;
    switch (d.size()) {
    case 8:
        return d.left(4) + QLatin1Char('-') + d.mid(4);
    case 9:
        return d.left(5) + QLatin1Char('-') + d.mid(5);
    case 10:
        return QLatin1Char('(') + d.left(2) + QLatin1Char(')') + d.mid(2, 4) + QLatin1Char('-') + d.mid(6);
    case 11:
        return QLatin1Char('(') + d.left(2) + QLatin1Char(')') + d.mid(2, 5) + QLatin1Char('-') + d.mid(7);
    default:
        return AFone;
    }
}

QString CEPFormatado(int ACEP)
{
    // Zero or a negative number counts as no postal code and prints as empty text.
    if (ACEP <= 0)
        return QString();
    // An integer loses its leading zeros, so they are restored before the cut: 1310100 becomes
    // "01310100", then "01310-100".
    const QString s = QStringLiteral("%1").arg(ACEP, 8, 10, QLatin1Char('0'));
    return s.left(5) + QLatin1Char('-') + s.mid(5);
}

QString DocumentoFormatado(const QString &doc)
{
    return TRADuDFeDANFeReport::DocumentoFormatado(doc);
}

QString SerieFormatada(int ASerie)
{
    return QStringLiteral("%1").arg(ASerie, 3, 10, QLatin1Char('0'));
}

QString ChaveFormatada(const QString &AChave)
{
    QStringList grupos;
    // A length that is not a multiple of four just leaves a shorter last group, and an empty key
    // gives empty text.
    for (int i = 0; i < AChave.size(); i += 4)
        grupos << AChave.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

} // namespace danferl

// ---------------------------------------------------------------------------

TfrlDANFeRL::TfrlDANFeRL()
{
    PrepararRelatorio(RLNFe);
}

void TfrlDANFeRL::AjustarEscala()
{
    // Does nothing until the component is set, which is why Criar assigns it before calling this.
    if (DANFeComponente)
        danferl::AjustarEscala(RLNFe.Relatorio, *DANFeComponente);
}

void TfrlDANFeRL::ConfigurarDocumentoPDF()
{
    if (NFeImpressa)
        danferl::DescreverDocumento(RLNFe.Relatorio, *NFeImpressa, QStringLiteral("DANFE - Nota fiscal nº "),
                                    true);
}

std::unique_ptr<TfrlDANFeRL> TfrlDANFeRL::Criar(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe, TNFe *ANFe)
{
    // The factory returns the layout fully constructed, so its constructor cannot read the note or
    // the component; both are assigned only afterwards. Scaling comes last because it works on
    // controls that already exist.
    std::unique_ptr<TfrlDANFeRL> form = AFabrica();
    form->NFeImpressa = ANFe;
    form->DANFeComponente = ADANFe;
    // The clock captures the raw component pointer and calls it later, so the component must be
    // alive whenever the report asks for the time.
    form->RLNFe.Relatorio.clock = [ADANFe] { return ADANFe->Agora(); };
    form->AjustarEscala();
    return form;
}

void TfrlDANFeRL::Imprimir(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe, const QList<TNFe *> &ANFes)
{
    // The forms live until the job is out, also when it fails.
    std::vector<std::unique_ptr<TfrlDANFeRL>> forms;
    for (TNFe *nfe : ANFes) {
        forms.push_back(Criar(AFabrica, ADANFe, nfe));
        forms.back()->AjusteLarguraPDF = 0;
    }
    // An empty list ends here without a job; front() and back() below need at least one form.
    if (forms.empty())
        return;
    TDFeRelatorio &primeiro = forms.front()->RLNFe;
    // The first form's printer takes the whole job, so the component's settings are applied to
    // that report.
    TDFeReportFortes::AjustarReport(primeiro, *ADANFe);

    // Each report prepared on its own restarts its page numbers; chained they are one job.
    std::vector<vxreport::PreparedReport> relatorios;
    for (auto &f : forms)
        relatorios.push_back(f->RLNFe.Relatorio.prepare());
    const vxreport::PreparedReport job = vxreport::joinReports(std::move(relatorios));
    // The preview is handed the last form's PDF filter, while direct printing uses the first
    // form's printer; with a single note both belong to the same form.
    if (ADANFe->MostraPreview)
        TRADuNFeDANFeRL::MostrarPreview(job, forms.back()->RLPDFFilter1);
    else
        vxreport::printReport(job, primeiro.Impressora());
}

void TfrlDANFeRL::SalvarPDF(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe, TNFe *ANFe, const QString &AFile)
{
    std::unique_ptr<TfrlDANFeRL> form = Criar(AFabrica, ADANFe, ANFe);
    TDFeReportFortes::AjustarReport(form->RLNFe, *ADANFe);
    TDFeReportFortes::AjustarFiltroPDF(form->RLPDFFilter1, *ADANFe, AFile);
    form->ConfigurarDocumentoPDF();
    // Has to be set before prepare() on the next line, because the layouts read it while they fill
    // the report.
    form->AjusteLarguraPDF = 10;
    form->RLPDFFilter1.Salvar(form->RLNFe.Relatorio.prepare());
}

void TfrlDANFeRL::SalvarPDFStream(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe, TNFe *ANFe,
                                  QIODevice *AStream)
{
    std::unique_ptr<TfrlDANFeRL> form = Criar(AFabrica, ADANFe, ANFe);
    TDFeReportFortes::AjustarReport(form->RLNFe, *ADANFe);
    // The pages are written straight to the device here, not through the filter's Salvar, so no
    // file name is set and the filter takes just the progress setting.
    form->RLPDFFilter1.MostraProgresso = ADANFe->MostraStatus;
    form->ConfigurarDocumentoPDF();
    form->AjusteLarguraPDF = 10;
    danferl::GravarStream(form->RLNFe.Relatorio, AStream);
}
