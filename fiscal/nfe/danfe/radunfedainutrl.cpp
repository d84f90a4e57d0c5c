/*
 * Prints the voiding of a range of NF-e numbers, or writes it to a PDF file or stream. Each of the
 * three static entry points has Criar make a form through the factory, uses it for one job and
 * drops it on return. The constructors build only the empty layout; Criar then links the form to
 * the printer component, the voiding and the optional note. The values are put into the named
 * labels by RLInutBeforePrint, hooked to the report's BeforePrint, so the links must be in place
 * before the report is prepared.
 */
#include "radunfedainutrl.h"

#include "dfeinutnfe.h"
#include "dfenfe.h"
#include "platform/report/output.h"
#include "radunfedanferl.h"
#include "radunfedanferlclass.h"


namespace {

QString inutDataHora(const QDateTime &d)
{
    // An invalid date gives an empty text, so an answer without a receipt time prints none.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

} // namespace

TfrmNFeDAInutRL::TfrmNFeDAInutRL()
{
    // This runs before the constructor of the derived layout, so the bands are added to a report
    // that already has its paper and PDF credits. The flags are starting values: AjustarReport
    // sets the dialog again, and the PDF routes set the filter's progress.
    PrepararRelatorio(RLNFeInut);
    RLNFeInut.MostraDialogoImpressao = false;
    RLPDFFilter1.MostraProgresso = false;
}

// The factory decides which layout is made. The form owns none of the three objects it is linked
// to and keeps plain pointers, so they must outlive it; ANFe may be null.
std::unique_ptr<TfrmNFeDAInutRL> TfrmNFeDAInutRL::Criar(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe,
                                                        TinutNFe &AInutNFe, TNFe *ANFe)
{
    std::unique_ptr<TfrmNFeDAInutRL> form = AFabrica();
    form->FDANFeComponente = ADANFe;
    form->FInutNFe = &AInutNFe;
    // The report takes its time from the same Agora that RLInutBeforePrint prints in the footer.
    // The lambda holds the pointer, so ADANFe must be alive while the report is prepared.
    form->RLNFeInut.Relatorio.clock = [ADANFe] { return ADANFe->Agora(); };
    danferl::AjustarEscala(form->RLNFeInut.Relatorio, *ADANFe);
    TDFeReportFortes::AjustarReport(form->RLNFeInut, *ADANFe);
    form->FNFe = ANFe;
    return form;
}

// Must run before prepare(), as it changes the report from which the pages are made. Without a
// note the PDF gets no document description from here, but the frames are still adjusted.
void TfrmNFeDAInutRL::PrepararPDF()
{
    if (FNFe)
        danferl::DescreverDocumento(RLNFeInut.Relatorio, *FNFe, QStringLiteral("Inutilização - Nota fiscal nº "), false);
    // Hairlines of the frames come out too thin on some PDF readers.
    for (vxreport::Control *c : RLNFeInut.Relatorio.allControls())
        if (c->kind() == vxreport::Control::Kind::Draw) {
            // The kind() test above is what makes this static_cast valid. Lines, such as the one
            // in the footer, keep their width.
            auto *d = static_cast<vxreport::Draw *>(c);
            if (d->shape == vxreport::Draw::Rectangle)
                d->penWidth = 1;
        }
}

void TfrmNFeDAInutRL::Imprimir(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe, TinutNFe &AInutNFe, TNFe *ANFe)
{
    std::unique_ptr<TfrmNFeDAInutRL> form = Criar(AFabrica, ADANFe, AInutNFe, ANFe);
    // Prepared once, so preview and printer get the same pages. PrepararPDF is not called on this
    // route: its description and thicker frames belong to the two PDF routes.
    const vxreport::PreparedReport paginas = form->RLNFeInut.Relatorio.prepare();
    if (ADANFe->MostraPreview)
        TRADuNFeDANFeRL::MostrarPreview(paginas, form->RLPDFFilter1);
    else
        vxreport::printReport(paginas, form->RLNFeInut.Impressora());
}

void TfrmNFeDAInutRL::SalvarPDF(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe, TinutNFe &AInutNFe,
                                TNFe *ANFe, const QString &AFile)
{
    std::unique_ptr<TfrmNFeDAInutRL> form = Criar(AFabrica, ADANFe, AInutNFe, ANFe);
    // The file name is checked and the folder created before any page is prepared; if that raises,
    // the unique_ptr still frees the form.
    TDFeReportFortes::AjustarFiltroPDF(form->RLPDFFilter1, *ADANFe, AFile);
    form->PrepararPDF();
    form->RLPDFFilter1.Salvar(form->RLNFeInut.Relatorio.prepare());
}

void TfrmNFeDAInutRL::SalvarPDFStream(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe, TinutNFe &AInutNFe,
                                      TNFe *ANFe, QIODevice *AStream)
{
    std::unique_ptr<TfrmNFeDAInutRL> form = Criar(AFabrica, ADANFe, AInutNFe, ANFe);
    // AjustarFiltroPDF would raise without a file name, so the one setting that applies to a
    // stream is copied by hand.
    form->RLPDFFilter1.MostraProgresso = ADANFe->MostraStatus;
    form->PrepararPDF();
    danferl::GravarStream(form->RLNFeInut.Relatorio, AStream);
}

// ---------------------------------------------------------------------------

QString TfrmNFeDAInutRLRetrato::CreditoPadrao()
{
    return QStringLiteral("Impresso pelo sistema TERVALO NX");
}

// Builds the bands with captions and empty values. The control names are the keys
// RLInutBeforePrint looks up: a label renamed here but not there stays without its value, and no
// error is raised.
TfrmNFeDAInutRLRetrato::TfrmNFeDAInutRLRetrato()
{
    vxreport::Report &r = RLNFeInut.Relatorio;
    const double w = danferl::kLarguraLayout;

    // Title, with its frame.
    vxreport::Band *titulo = r.addBand(vxreport::BandType::Title, 80);
    titulo->name = QStringLiteral("rlb_01_Titulo");
    auto *moldura = titulo->add<vxreport::Draw>();
    moldura->shape = vxreport::Draw::Rectangle;
    moldura->width = w;
    moldura->height = 72;
    danferl::Rotulo(titulo, QStringLiteral("rllTitulo"), QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"), 8, 10, w - 16,
           12, true, danferl::kTagTitulo, vxreport::Alignment::Center);
    danferl::Rotulo(titulo, QStringLiteral("rllCabecalhoLinha1"),
           QStringLiteral("Não possui valor fiscal, simples representação do fato indicado abaixo."), 8, 34,
           w - 16, 9, false, danferl::kTagTitulo, vxreport::Alignment::Center);
    danferl::Rotulo(titulo, QStringLiteral("rllCabecalhoLinha2"),
           QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), 8, 50, w - 16, 9, true,
           danferl::kTagTitulo, vxreport::Alignment::Center);

    // The issuer's labels are kept in the layout but not printed.
    vxreport::Band *emitente = r.addBand(vxreport::BandType::Title, 40);
    emitente->name = QStringLiteral("rlb_02_Emitente");
    emitente->visible = false;
    const char *const legendas[] = {"EMITENTE", "NOME / RAZÃO SOCIAL", "ENDEREÇO", "BAIRRO", "CEP",
                                    "MUNICÍPIO", "FONE / FAX", "CNPJ", "INSCRIÇÃO ESTADUAL"};
    double x = 0;
    // Each label is 80 wide and the next starts 82 further on, so the ninth begins at 656.
    for (const char *l : legendas) {
        danferl::Rotulo(emitente, QString(), QString::fromUtf8(l), x, 2, 80, 6, false, danferl::kTagLegenda);
        x += 82;
    }

    // The voiding itself.
    vxreport::Band *inut = r.addBand(vxreport::BandType::Title, 220);
    inut->name = QStringLiteral("rlb_03_Inutilizacao");
    danferl::Rotulo(inut, QString(), QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO"), 0, 4, w, 10, true, danferl::kTagCabecalho);
    const double h = 34;
    // Rows of 34 start at 22, 56 and 90. The last box of a row takes what is left of the width:
    // the first three boxes use 80 + 80 + 260 = 420, and the fourth gets w - 420.
    double y = 22;
    danferl::Caixa(inut, QStringLiteral("rllOrgao"), QStringLiteral("ORGÃO"), 0, y, 80, h);
    danferl::Caixa(inut, QStringLiteral("rllModelo"), QStringLiteral("MODELO"), 80, y, 80, h);
    danferl::Caixa(inut, QStringLiteral("rllProtocolo"), QStringLiteral("Nº PROTOCOLO"), 160, y, 260, h);
    danferl::Caixa(inut, QStringLiteral("rllTipoAmbiente"), QStringLiteral("AMBIENTE"), 420, y, w - 420, h)->font.setBold(true);
    y += h;
    danferl::Caixa(inut, QStringLiteral("rllSerie"), QStringLiteral("SÉRIE"), 0, y, 80, h);
    danferl::Caixa(inut, QStringLiteral("rllAno"), QStringLiteral("ANO"), 80, y, 80, h);
    danferl::Caixa(inut, QStringLiteral("rllNumeracao"), QStringLiteral("NÚMERAÇÃO INUTILIZADA"), 160, y, w - 160, h);
    y += h;
    danferl::Caixa(inut, QStringLiteral("rllStatus"), QStringLiteral("STATUS"), 0, y, w, h);
    y += h;
    danferl::Rotulo(inut, QString(), QStringLiteral("JUSTIFICATIVA"), 0, y + 6, w, 8, true, danferl::kTagCabecalho);
    danferl::CaixaMemo(inut, QStringLiteral("rllJustificativa"), y + 20, 60, 9);
    // Replaces the provisional 220 with the real end of the content: y is 124 here, so 124 + 20 +
    // 60 + 6 = 210. Adding a row moves it along.
    inut->height = y + 20 + 60 + 6;

    // Footer.
    vxreport::Band *rodape = r.addBand(vxreport::BandType::PageFooter, 24);
    rodape->name = QStringLiteral("rlb_07_Rodape");
    auto *linha = rodape->add<vxreport::Draw>();
    linha->shape = vxreport::Draw::Line;
    linha->width = w;
    linha->height = 1;
    danferl::Rotulo(rodape, QStringLiteral("rllDataHoraImpressao"), QStringLiteral("DATA E HORA DA IMPRESSÃO: "), 0, 6,
           w / 2, 7, false, danferl::kTagValor);
    danferl::Rotulo(rodape, QStringLiteral("rllblSistema"), QString(), w / 2, 6, w / 2, 7, false, danferl::kTagValor,
           vxreport::Alignment::Right);

    // The filling waits for this hook because Criar sets the links only after the constructor has
    // ended. Capturing this is sound since the report is a member of the form and forms cannot be
    // copied.
    r.BeforePrint = [this](vxreport::Report &) { RLInutBeforePrint(); };
}

void TfrmNFeDAInutRLRetrato::RLInutBeforePrint()
{
    vxreport::Report &r = RLNFeInut.Relatorio;
    danferl::AplicarFonte(r, *FDANFeComponente);
    r.title = QStringLiteral("Inutilização");

    // The values come from the answer to the voiding, not from the request; the justification
    // alone can fall back to the request.
    const TRetInutNFe &ret = FInutNFe->RetInutNFe;
    auto valor = [&r](const char *nome, const QString &texto) {
        // A name the layout does not have is skipped, so a layout may leave out a label.
        if (auto *l = r.find<vxreport::Label>(QString::fromLatin1(nome)))
            l->caption = texto;
    };
    valor("rllOrgao", QString::number(ret.cUF));
    // Any environment other than taProducao prints as having no fiscal value.
    valor("rllTipoAmbiente", ret.tpAmb == taProducao ? QStringLiteral("PRODUÇÃO")
                                                     : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    valor("rllAno", QString::number(ret.ano));
    valor("rllModelo", QString::number(ret.mod));
    valor("rllSerie", QString::number(ret.serie));
    // Both ends are printed even for a single number: 10 to 15 gives "10 a 15", 10 alone gives "10
    // a 10".
    valor("rllNumeracao", QString::number(ret.nNFIni) + QStringLiteral(" a ") + QString::number(ret.nNFFin));
    valor("rllStatus", QString::number(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo);
    valor("rllProtocolo", ret.nProt + QLatin1Char(' ') + inutDataHora(ret.dhRecbto));
    // The answer repeats the justification when it was read from a stored file;
    // otherwise it is the request's.
    if (auto *m = r.find<vxreport::Memo>(QStringLiteral("rllJustificativa")))
        m->lines = ret.xJust.isEmpty() ? FInutNFe->xJust : ret.xJust;

    // The whole caption is replaced, so the prefix given in the constructor has to be repeated
    // here.
    valor("rllDataHoraImpressao",
          QStringLiteral("DATA E HORA DA IMPRESSÃO: ") + inutDataHora(FDANFeComponente->Agora()));

    // "Sistema" and "Usuario" are joined as "Sistema - Usuario"; when one is blank the other
    // stands alone, without the dash.
    QString credito = FDANFeComponente->Sistema.trimmed();
    const QString usuario = FDANFeComponente->Usuario.trimmed();
    if (!usuario.isEmpty())
        credito = credito.isEmpty() ? usuario : credito + QStringLiteral(" - ") + usuario;
    // Reached only when both texts are blank. TRADuDFeReport starts with Sistema filled in, so
    // blanking it does not remove the credit but brings up this layout's own.
    if (credito.isEmpty())
        credito = CreditoPadrao();
    valor("rllblSistema", credito);
}
