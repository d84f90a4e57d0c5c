#include "vx_radu_documentos.h"

#include "entrypoints.h"
#include "mdfeeventomdfe.h"
#include "mdfemodelo.h"
#include "radudfereportfortes.h"
#include "radumdfe.h"
#include "radumdfedamdferlclass.h"
#include "radumdfemanifestos.h"
#include "radunfedanferl.h"
#include "radunfse.h"
#include "radunfseconfiguracoes.h"
#include "radunfsedanfserlclass.h"
#include "radunfsenotasfiscais.h"
#include "vx_dialog.h"
#include "vx_previewfr.h"
#include "vx_radu.h"
#include "vx_radu_danfe.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantList>

#include <memory>

namespace {

QString docU(const char *s)
{
    return QString::fromUtf8(s);
}

void docErro(const char *mensagem)
{
    MsgErro(QStringLiteral("Erro"), docU(mensagem));
}

// The printer stays linked to the component only while it prints; the one
// linked before comes back on every way out.
template <class C, class P> class TDocImpressoraLigada
{
  public:
    using Ler = P *(C::*)() const;
    using Ligar = void (C::*)(P *);
    TDocImpressoraLigada(C &componente, Ler ler, Ligar ligar, P *impressora)
        : m_componente(componente), m_ligar(ligar), m_anterior((componente.*ler)())
    {
        (m_componente.*m_ligar)(impressora);
    }
    ~TDocImpressoraLigada() { (m_componente.*m_ligar)(m_anterior); }
    TDocImpressoraLigada(const TDocImpressoraLigada &) = delete;
    TDocImpressoraLigada &operator=(const TDocImpressoraLigada &) = delete;

  private:
    C &m_componente;
    Ligar m_ligar;
    P *m_anterior;
};

void docLogo(TRADuDFeReport &impressora, const QString &logo)
{
    if (!logo.trimmed().isEmpty() && QFileInfo(logo).isFile())
        impressora.Logo = logo;
}

// The PDF goes into the folder of the file given (made when missing); the
// library names the file after the document's key or identifier, so nothing
// of the documents' texts reaches a path.
void docPastaPDF(TRADuDFeReport &impressora, const QString &arquivoPdf)
{
    const QString pasta = QFileInfo(arquivoPdf.trimmed()).absolutePath();
    QDir().mkpath(pasta);
    impressora.MostraPreview = false;
    impressora.setPathPDF(pasta + QLatin1Char('/'));
}

// A manifest's report on the printer's clock, scale, settings and margins,
// as the library's own print job sets it.
void docAjustarMDFe(TDFeRelatorio &relatorio, mdfe::TRADuMDFeDAMDFeRL &damdfe)
{
    relatorio.Relatorio.clock = [&damdfe] { return damdfe.Agora(); };
    danferl::AjustarEscala(relatorio.Relatorio, damdfe);
    TDFeReportFortes::AjustarReport(relatorio, damdfe);
    TDFeReportFortes::AjustarMargem(relatorio.Relatorio, damdfe);
}

using TDocMDFeLigado = TDocImpressoraLigada<mdfe::TRADuMDFe, mdfe::TRADuMDFeDAMDFeClass>;

// The component of a print routine's arguments: a QObject of the right kind.
template <class T> T *docComponente(const QVariant &valor)
{
    return dynamic_cast<T *>(valor.value<QObject *>());
}

const char *const kDocEntradas[] = {"radu_imprimirdanfse", "radu_imprimirdamdfe", "radu_imprimireventomdfe"};

} // namespace

// ---- preview forms ---------------------------------------------------------------

void TVXDANFSe::Visualizar(TRADuNFSeDANFSeRL *danfse, TNFSe *nfse, int impressora)
{
    NFSe = nfse;
    DANFSe = danfse;
    RLNFSe.Relatorio.clock = [danfse] { return danfse->Agora(); };
    AjustarEscala();
    if (TRADuNFSe *componente = danfse->RADuNFSe())
        SetQuebradeLinha(componente->Configuracoes().Geral().ConfigGeral().QuebradeLinha);
    TDFeReportFortes::AjustarReport(RLNFSe, *danfse);
    radu_escolherimpressora(RLNFSe, impressora);
    RLNFSe.Relatorio.title = QStringLiteral("DANFSe NF. ") + (nfse ? nfse->Numero : QString());
    preview_emaildestino = EmailDestino;
    preview_visualizar(RLNFSe.Relatorio);
}

void TVXDAMDFe::Visualizar(mdfe::TRADuMDFeDAMDFeRL *damdfe, mdfe::TMDFe *manifesto, int impressora)
{
    fpMDFe = manifesto;
    fpDAMDFe = damdfe;
    docAjustarMDFe(RLMDFe, *damdfe);
    vxreport::Report &r = RLMDFe.Relatorio;
    radu_escolherimpressora(RLMDFe, impressora);
    // The "FOLHA" box prints the page count, which only a layout of the
    // whole manifest tells: the preview's own layout then prints it right.
    // The layout names the report on the way, so the title comes after.
    Preparar();
    r.title = QStringLiteral("DAMDFE MDF. ") + QString::number(manifesto ? manifesto->Ide.nMDF : 0);
    preview_emaildestino = EmailDestino;
    preview_visualizar(r);
}

void TVXMDFeDAEvento::Visualizar(mdfe::TRADuMDFeDAMDFeRL *damdfe, mdfe::TMDFe *manifesto,
                                 mdfe::TInfEventoCollectionItem *evento)
{
    fpMDFe = manifesto;
    fpDAMDFe = damdfe;
    fpEvento = evento;
    docAjustarMDFe(RLMDFeEvento, *damdfe);
    vxreport::Report &r = RLMDFeEvento.Relatorio;
    r.title =
        QStringLiteral("Evento Ref DAMDFE MDF-e ") + QString::number(manifesto ? manifesto->Ide.nMDF : 0);
    preview_emaildestino = EmailDestino;
    preview_visualizar(r);
}

namespace {

// The DAMDFE (or, with evento, the first event) of the component's first
// manifest, which the caller checked is there.
void docImprimirMDFe(const QString &logo, const QString &arquivoPdf, const QString &email,
                     mdfe::TRADuMDFe &mdf, bool evento)
{
    mdfe::TMDFe &manifesto = mdf.Manifestos().Items(0).MDFe();
    auto damdfe = std::make_unique<mdfe::TRADuMDFeDAMDFeRL>();
    const TDocMDFeLigado ligada(mdf, &mdfe::TRADuMDFe::DAMDFE, &mdfe::TRADuMDFe::SetDAMDFE, damdfe.get());
    docLogo(*damdfe, logo);
    damdfe->TipoDAMDFe = tiRetrato;
    if (!arquivoPdf.trimmed().isEmpty()) {
        docPastaPDF(*damdfe, arquivoPdf);
        if (evento)
            damdfe->ImprimirEVENTOPDF(&manifesto);
        else
            damdfe->ImprimirDAMDFePDF(&manifesto);
        return;
    }
    if (evento) {
        TVXMDFeDAEvento form;
        form.EmailDestino = email;
        form.Visualizar(damdfe.get(), &manifesto, mdf.EventoMDFe().Evento.Items(0));
    } else {
        TVXDAMDFe form;
        form.EmailDestino = email;
        form.Visualizar(damdfe.get(), &manifesto, -1);
    }
}

} // namespace

// ---- print routines ----------------------------------------------------------------

void radu_imprimirdanfse(const QString &logo, const QString &arquivoPdf, const QString &prefeitura,
                         int impressora, TRADuNFSe *nfse, const QString &email)
{
    if (!nfse)
        return;
    if (nfse->NotasFiscais().Count() == 0) {
        docErro("Nenhuma NFS-e carregada para imprimir o DANFSe!");
        return;
    }
    TNFSe &documento = nfse->NotasFiscais().Items(0).NFSe();

    auto danfse = std::make_unique<TRADuNFSeDANFSeRL>();
    const TDocImpressoraLigada<TRADuNFSe, TRADuNFSeDANFSeClass> ligada(*nfse, &TRADuNFSe::DANFSE,
                                                                       &TRADuNFSe::SetDANFSE, danfse.get());
    docLogo(*danfse, logo);
    danfse->Sistema.clear();
    danfse->Usuario.clear();
    danfse->CasasDecimais().setqCom(3);
    danfse->Prefeitura = prefeitura;
    const TVXFiscalEmpresaDados &empresa = FiscalEmpresaDados();
    const TVXFiscalEmpresaEndereco &endereco = FiscalEmpresaEndereco();
    danfse->RazaoSocial = empresa.RazaoSocial;
    danfse->InscMunicipal = empresa.IM();
    danfse->Endereco = endereco.Logradouro + QStringLiteral(", ") + endereco.Numero + QStringLiteral(" - ") +
                       endereco.Bairro + QStringLiteral(" - CEP: ") + danfseretrato::CEP(endereco.CEP());
    danfse->Complemento = endereco.Complemento;
    danfse->Fone = endereco.Fone();
    danfse->Municipio = endereco.Cidade;
    danfse->UF = endereco.UF;
    danfse->EMail_Prestador = endereco.Email;

    if (!arquivoPdf.trimmed().isEmpty()) {
        docPastaPDF(*danfse, arquivoPdf);
        danfse->ImprimirDANFSePDF(&documento);
        return;
    }
    TVXDANFSe form;
    form.EmailDestino = email;
    form.Visualizar(danfse.get(), &documento, impressora);
}

void radu_imprimirdamdfe(const QString &logo, const QString &arquivoPdf, const QString &email,
                         mdfe::TRADuMDFe *mdf)
{
    if (!mdf)
        return;
    if (mdf->Manifestos().Count() == 0) {
        docErro("Nenhum MDF-e carregado para imprimir o DAMDFe!");
        return;
    }
    docImprimirMDFe(logo, arquivoPdf, email, *mdf, false);
}

void radu_imprimireventomdfe(const QString &logo, const QString &arquivoPdf, const QString &email,
                             mdfe::TRADuMDFe *mdf)
{
    if (!mdf)
        return;
    if (mdf->Manifestos().Count() == 0) {
        docErro("Nenhum MDF-e carregado para imprimir o evento!");
        return;
    }
    if (mdf->EventoMDFe().Evento.Count() == 0) {
        docErro("Nenhum xml de evento de MDF-e carregado para imprimir!");
        return;
    }
    docImprimirMDFe(logo, arquivoPdf, email, *mdf, true);
}

mdfe::TRADuMDFe *MDFeParaImprimir(const QString &xml)
{
    QVariantMap v{{QStringLiteral("XML"), xml}};
    if (!entrypoints::RunCall(QStringLiteral("MDFeRADU_CarregarManifesto"), v))
        return nullptr;
    return docComponente<mdfe::TRADuMDFe>(v.value(QStringLiteral("MDFe")));
}

void InstallImpressaoDocumentos()
{
    // Print routine "radu_imprimirdanfse": (logo file, PDF file (blank: the
    // preview), city hall's heading, printer index (-1: the default), the
    // NFS-e component as a QObject *, e-mail of the preview).
    entrypoints::RegisterPrint(QStringLiteral("radu_imprimirdanfse"), [](const QVariantList &a) {
        radu_imprimirdanfse(a.value(0).toString(), a.value(1).toString(), a.value(2).toString(),
                            a.value(3, -1).toInt(), docComponente<TRADuNFSe>(a.value(4)),
                            a.value(5).toString());
    });
    // Print routines "radu_imprimirdamdfe" and "radu_imprimireventomdfe":
    // (logo file, PDF file (blank: the preview), e-mail of the preview, the
    // manifest component as a QObject *).
    entrypoints::RegisterPrint(QStringLiteral("radu_imprimirdamdfe"), [](const QVariantList &a) {
        radu_imprimirdamdfe(a.value(0).toString(), a.value(1).toString(), a.value(2).toString(),
                            docComponente<mdfe::TRADuMDFe>(a.value(3)));
    });
    entrypoints::RegisterPrint(QStringLiteral("radu_imprimireventomdfe"), [](const QVariantList &a) {
        radu_imprimireventomdfe(a.value(0).toString(), a.value(1).toString(), a.value(2).toString(),
                                docComponente<mdfe::TRADuMDFe>(a.value(3)));
    });
}

QStringList ImpressaoDocumentosEntryPoints()
{
    QStringList nomes;
    for (const char *n : kDocEntradas)
        nomes << QString::fromLatin1(n);
    return nomes;
}
