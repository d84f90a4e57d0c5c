#include "vx_radu_danfe.h"

#include "dfenfe.h"
#include "dfeutil.h"
#include "entrypoints.h"
#include "fiscal_install.h"
#include "radudfereportfortes.h"
#include "radumdfedamdferlclass.h"
#include "radunfe.h"
#include "radunfedanferlclass.h"
#include "radunfsedanfserlclass.h"
#include "radunfenotasfiscais.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_previewfr.h"
#include "vx_windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTransform>
#include <QVariantList>

#include <algorithm>
#include <memory>

namespace {

QString danfeU(const char *s)
{
    return QString::fromUtf8(s);
}

// ",0.###" in the Brazilian form: thousands with ".", at most three decimals.
QString danfePeso(const rtl::Currency &peso)
{
    return dfeutil::FormatarFloatBR(peso.toDouble(), QStringLiteral(",0.###"));
}

// The preview step of both forms: the note and the printer handed to the
// layout, the printer's settings applied to the report, the printer chosen by
// its index, the title, then the preview without footer text, offering the
// customer's address and the file name "danfe" for the e-mail.
void danfeVisualizar(TfrlDANFeRL &form, TRADuNFeDANFeRL *danfe, TNFe *nfe, int impressora,
                     const QString &email)
{
    form.NFeImpressa = nfe;
    form.DANFeComponente = danfe;
    form.RLNFe.Relatorio.clock = [danfe] { return danfe->Agora(); };
    form.AjustarEscala();
    TDFeReportFortes::AjustarReport(form.RLNFe, *danfe);
    radu_escolherimpressora(form.RLNFe, impressora);
    form.RLNFe.Relatorio.title = QStringLiteral("DANFE NF. ") + QString::number(nfe ? nfe->Ide.nNF : 0);
    preview_emaildestino = email;
    preview_tipoemail = QStringLiteral("danfe");
    preview_visualizar(form.RLNFe.Relatorio);
}

// The library prints and writes its PDFs through the layout registered for
// the DANFE's type; for one print it is the program's form, and the
// library's own comes back afterwards, also after an error.
class TDANFeLayoutDoPrograma
{
  public:
    TDANFeLayoutDoPrograma(TLayoutDANFeRL layout, TRADuNFeDANFeRL::TFabricaDANFeRL fabrica)
        : m_layout(layout), m_anterior(TRADuNFeDANFeRL::FabricaDoLayout(layout))
    {
        TRADuNFeDANFeRL::RegistrarLayout(layout, std::move(fabrica));
    }
    ~TDANFeLayoutDoPrograma() { TRADuNFeDANFeRL::RegistrarLayout(m_layout, m_anterior); }
    TDANFeLayoutDoPrograma(const TDANFeLayoutDoPrograma &) = delete;
    TDANFeLayoutDoPrograma &operator=(const TDANFeLayoutDoPrograma &) = delete;

  private:
    TLayoutDANFeRL m_layout;
    TRADuNFeDANFeRL::TFabricaDANFeRL m_anterior;
};

// The printer stays linked to the component only while it prints.
class TDANFeLigado
{
  public:
    TDANFeLigado(TRADuNFe &nfe, TRADuNFeDANFeRL &danfe) : m_nfe(nfe), m_anterior(nfe.DANFE())
    {
        m_nfe.setDANFE(&danfe);
    }
    ~TDANFeLigado() { m_nfe.setDANFE(m_anterior); }
    TDANFeLigado(const TDANFeLigado &) = delete;
    TDANFeLigado &operator=(const TDANFeLigado &) = delete;

  private:
    TRADuNFe &m_nfe;
    TRADuDFeDANFeReport *m_anterior;
};

void danfePDF(TRADuNFeDANFeRL &danfe, TNFe &nfe, bool simplificado, const QString &arquivoPdf)
{
    const QFileInfo destino(arquivoPdf.trimmed());
    QDir().mkpath(destino.absolutePath());
    danfe.MostraPreview = false;
    danfe.setPathPDF(destino.absolutePath() + QLatin1Char('/'));
    TDANFeLayoutDoPrograma layout =
        simplificado
            ? TDANFeLayoutDoPrograma(TLayoutDANFeRL::Simplificado,
                                     [] { return std::make_unique<TVXDANFeSimplificado>(); })
            : TDANFeLayoutDoPrograma(TLayoutDANFeRL::Retrato, [] { return std::make_unique<TVXDANFe>(); });
    danfe.ImprimirDANFEPDF(&nfe);
    // The library names the file after the key; the caller's name is the one
    // the user chose or the caller will attach, so the file takes it.
    const QString escrito = danfe.ArquivoPDF();
    const QString alvo = destino.absoluteFilePath();
    if (!escrito.isEmpty() && QFileInfo(escrito).absoluteFilePath() != alvo) {
        QFile::remove(alvo);
        if (!QFile::rename(escrito, alvo))
            throw rtl::Exception(danfeU("Não foi possível gravar o arquivo ") + alvo);
    }
}

// A page the library prepared, drawn again as it was: the program's preview
// takes a report, so a job the library prepares reaches it as a report of
// one band per page, each drawing that page's primitives.
class TDANFePaginaPreparada : public vxreport::Control
{
  public:
    TDANFePaginaPreparada() : Control(Kind::Draw) {}
    const vxreport::PreparedReport *Job = nullptr;

  protected:
    void draw(const vxreport::PrintContext &ctx, const QRectF &box,
              std::vector<vxreport::Primitive> &out) const override
    {
        const int i = ctx.source ? ctx.source->value(QStringLiteral("Pagina")).toInt() : 0;
        if (!Job || i < 0 || i >= Job->pageCount())
            return;
        const QPointF d = box.topLeft();
        for (vxreport::Primitive p : Job->pages[size_t(i)].items) {
            if (p.transform.isIdentity())
                p.rect.translate(d);
            else
                p.transform = p.transform * QTransform::fromTranslate(d.x(), d.y());
            if (!p.clip.isEmpty())
                p.clip.translate(d);
            for (QRectF &r : p.rects)
                r.translate(d);
            out.push_back(std::move(p));
        }
    }
};

void danfePreviewPreparado(const vxreport::PreparedReport &job, TDFeFiltroPDF &)
{
    vxreport::Report r;
    r.page = job.setup;
    r.page.marginLeftMm = r.page.marginRightMm = r.page.marginTopMm = r.page.marginBottomMm = 0;
    r.title = job.title;
    r.document = job.document;
    vxreport::MemoryRowSource paginas;
    paginas.setColumns({QStringLiteral("Pagina")});
    for (int i = 0; i < job.pageCount(); ++i)
        paginas.addRow({i});
    r.source = &paginas;
    vxreport::Band *banda = r.addBand(vxreport::BandType::Detail);
    banda->pageBreakBefore = true;
    auto *pagina = banda->add<TDANFePaginaPreparada>();
    pagina->Job = &job;
    pagina->width = r.bandWidth();
    banda->BeforePrint = [&job, &paginas, &r, pagina](vxreport::Band &b, bool &) {
        const int i = paginas.value(QStringLiteral("Pagina")).toInt();
        double altura = job.pages[size_t(i)].size.height();
        if (!r.page.unlimitedHeight)
            altura = std::min(altura, double(r.page.bottomLimit())) - 1;
        b.height = altura;
        pagina->height = altura;
    };
    preview_visualizar(r);
}

} // namespace

void radu_escolherimpressora(TDFeRelatorio &relatorio, int impressora)
{
    if (impressora < 0)
        return;
    QStringList impressoras;
    GetPrinterList(impressoras);
    if (impressora < impressoras.size())
        relatorio.Impressora().setPrinterName(impressoras.at(impressora));
}

// ---- paper of the simplified DANFE ----------------------------------------

TVXPapelDANFeSimplificado &PapelDANFeSimplificado()
{
    static TVXPapelDANFeSimplificado papel;
    return papel;
}

void LerPapelDANFeSimplificado(const QString &arquivoIni)
{
    TVXPapelDANFeSimplificado &p = PapelDANFeSimplificado();
    const QString secao = QStringLiteral("CUPOM_FISCAL");
    const auto ler = [&](const char *chave, double atual) {
        bool ok = false;
        const double v = LoadConfigFile(arquivoIni, secao, QLatin1String(chave), atual).toDouble(&ok);
        return ok ? v : atual;
    };
    p.Largura = ler("LARGURA", p.Largura);
    p.Inferior = ler("INFERIOR", p.Inferior);
    p.Esquerda = ler("ESQUERDA", p.Esquerda);
    p.Direita = ler("DIREITA", p.Direita);
}

// ---- portrait -----------------------------------------------------------------

TVXDANFe::TVXDANFe()
{
    vxreport::Report &r = RLNFe.Relatorio;
    m_antesBase = r.BeforePrint;
    r.BeforePrint = [this](vxreport::Report &rel) {
        if (m_antesBase)
            m_antesBase(rel);
        AntesDeImprimir();
    };
}

vxreport::Label *TVXDANFe::BuscarRotuloTransp(const QString &nome) const
{
    if (!rlbTransp)
        return nullptr;
    for (const auto &c : rlbTransp->controls())
        if (c->name == nome)
            return dynamic_cast<vxreport::Label *>(c.get());
    return nullptr;
}

void TVXDANFe::AntesDeImprimir()
{
    if (!NFeImpressa)
        return;
    const TVolCollection &volumes = NFeImpressa->Transp.Vol;
    for (int i = 0; i < volumes.Count(); ++i) {
        const QString sufixo = i == 0 ? QString() : QString::number(i);
        if (vxreport::Label *l = BuscarRotuloTransp(QStringLiteral("rllTransPesoLiq") + sufixo))
            l->caption = danfePeso(volumes[i]->pesoL);
        if (vxreport::Label *l = BuscarRotuloTransp(QStringLiteral("rllTransPesoBruto") + sufixo))
            l->caption = danfePeso(volumes[i]->pesoB);
    }
}

void TVXDANFe::Visualizar(TRADuNFeDANFeRL *danfe, TNFe *nfe, int impressora)
{
    danfeVisualizar(*this, danfe, nfe, impressora, EmailDestino);
}

// ---- simplified -----------------------------------------------------------------

TVXDANFeSimplificado::TVXDANFeSimplificado()
{
    vxreport::Report &r = RLNFe.Relatorio;
    m_antesBase = r.BeforePrint;
    r.BeforePrint = [this](vxreport::Report &rel) {
        // The layout fits its controls to the page it finds, so the paper is
        // set before the layout's own preparation, and the printer's margins
        // say the same so that the layout keeps them.
        AntesDeImprimir();
        if (m_antesBase)
            m_antesBase(rel);
    };
}

TVXPapelDANFeSimplificado TVXDANFeSimplificado::Pagina(const TVXPapelDANFeSimplificado &papel)
{
    TVXPapelDANFeSimplificado p = papel;
    if (p.Esquerda == 0)
        p.Esquerda = 1;
    if (p.Direita == 0)
        p.Direita = 1;
    if (p.Largura - p.Esquerda - p.Direita < 70)
        p.Largura = p.Esquerda + p.Direita + 70;
    return p;
}

void TVXDANFeSimplificado::AntesDeImprimir()
{
    const TVXPapelDANFeSimplificado p = Pagina(PapelDANFeSimplificado());
    vxreport::PageSetup &pagina = RLNFe.Relatorio.page;
    pagina.paper = vxreport::PaperSize::Custom;
    pagina.customMm.setWidth(p.Largura);
    pagina.marginLeftMm = p.Esquerda;
    pagina.marginRightMm = p.Direita;
    pagina.marginBottomMm = p.Inferior;
    if (DANFeComponente) {
        DANFeComponente->setMargemEsquerda(p.Esquerda);
        DANFeComponente->setMargemDireita(p.Direita);
        DANFeComponente->setMargemInferior(p.Inferior);
    }
}

void TVXDANFeSimplificado::Visualizar(TRADuNFeDANFeRL *danfe, TNFe *nfe, int impressora)
{
    danfeVisualizar(*this, danfe, nfe, impressora, EmailDestino);
}

// ---- the print routine ---------------------------------------------------------

void radu_imprimirdanfe(const QString &logo, const QString &arquivoPdf, const QString &protocolo,
                        bool simplificado, int impressora, TRADuNFe *nfe, bool cancelada,
                        const QString &email)
{
    if (!nfe)
        return;
    if (nfe->NotasFiscais().Count() == 0) {
        MsgErro(QStringLiteral("Erro"), danfeU("Nenhuma NF-e carregada para imprimir o DANFE!"));
        return;
    }
    TNFe &nota = nfe->NotasFiscais().Items(0).NFe();

    auto danfe = std::make_unique<TRADuNFeDANFeRL>();
    const TDANFeLigado ligado(*nfe, *danfe);
    if (!logo.trimmed().isEmpty() && QFileInfo(logo).isFile())
        danfe->Logo = logo;
    danfe->Sistema.clear();
    danfe->Usuario.clear();
    danfe->Protocolo = protocolo;
    danfe->Cancelada = cancelada;
    danfe->CasasDecimais().setqCom(3);
    danfe->AltLinhaComun = 22;
    danfe->LarguraCodProd = 70;
    danfe->SetTipoDANFE(simplificado ? tiSimplificado : tiRetrato);
    danfe->Fonte().TamanhoFonteDemaisCampos = 8;
    danfe->Fonte().TamanhoFonteEndereco = 7;
    danfe->ExpandirDadosAdicionaisAuto = true;
    danfe->ExibeInforAdicProduto = infSeparadamente;

    if (!arquivoPdf.trimmed().isEmpty()) {
        danfePDF(*danfe, nota, simplificado, arquivoPdf);
        return;
    }
    if (simplificado) {
        TVXDANFeSimplificado form;
        form.EmailDestino = email;
        form.Visualizar(danfe.get(), &nota, impressora);
    } else {
        TVXDANFe form;
        form.EmailDestino = email;
        form.Visualizar(danfe.get(), &nota, impressora);
    }
}

TRADuNFe *NFeParaImprimir(const QString &xml)
{
    TRADuNFe *nfe = dmfiscal::NFe();
    if (nfe && !xml.trimmed().isEmpty()) {
        nfe->NotasFiscais().Clear();
        nfe->NotasFiscais().LoadFromString(xml, false);
    }
    return nfe;
}

void InstallImpressaoFiscal()
{
    TRADuNFeDANFeRL::SetPreview(danfePreviewPreparado);
    // The DAMDFE and the manifest events of the library print through the
    // same preview.
    mdfe::TRADuMDFeDAMDFeRL::SetPreview(danfePreviewPreparado);
    // So does the library's DANFSe (a note's print, the prints of a send).
    TRADuNFSeDANFSeRL::SetPreview(danfePreviewPreparado);
    // Print routine "radu_imprimirdanfe": (XML of the note, logo file,
    // protocol[, PDF file[, simplified[, cancelled[, e-mail]]]]). A non-blank
    // XML is loaded into the data module's NF-e component first; a blank one
    // prints the note the component holds.
    entrypoints::RegisterPrint(QStringLiteral("radu_imprimirdanfe"), [](const QVariantList &a) {
        TRADuNFe *nfe = NFeParaImprimir(a.value(0).toString());
        if (!nfe)
            return;
        radu_imprimirdanfe(a.value(1).toString(), a.value(3).toString(), a.value(2).toString(),
                           a.value(4).toBool(), -1, nfe, a.value(5).toBool(), a.value(6).toString());
    });
}
