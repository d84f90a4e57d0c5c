/*
 * Prints, previews or saves as PDF the representation of an event registered against an electronic
 * invoice, such as a correction letter or a cancellation. The static entry points have Criar
 * obtain a form from the factory and attach the printer settings, the event and the optional note,
 * then prepare its report. The portrait class builds its bands and controls once in the
 * constructor, and a handler run before printing fills them, finding each by its name. The event
 * code decides the title, the texts and the bands that appear. The form keeps plain pointers to
 * settings, event and note, so these must outlive it.
 */
#include "radunfedanfeeventorl.h"

#include "dfeeventonfe.h"
#include "dfenfe.h"
#include "dfeutil.h"
#include "platform/report/output.h"
#include "radunfedanferl.h"
#include "radunfedanferlclass.h"

#include <QFileInfo>


namespace {

QString eventoDataHora(const QDateTime &d)
{
    // An invalid date, such as the registration time of an event without an answer, becomes an
    // empty caption.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QString eventoSoDigitos(const QString &s)
{
    // Keeps the digits in order and drops the rest, so an Id made of "NFe" and the access key
    // yields the key alone, which the fixed offsets and the barcode further down rely on.
    QString d;
    for (QChar c : s)
        if (c.isDigit())
            d += c;
    return d;
}

// Headings of the layout: a bold line above a group of boxes.
void eventoCabecalho(vxreport::Band *b, const QString &nome, const QString &texto)
{
    // The heading tag keeps this line apart from the boxes' values: the pass in
    // RLEventoBeforePrint that sets or clears bold touches kTagValor controls only, so headings
    // are not changed by it.
    danferl::Rotulo(b, nome, texto, 0, 4, danferl::kLarguraLayout, 9, true, danferl::kTagCabecalho);
}

} // namespace

TfrlDANFeEventoRL::TfrlDANFeEventoRL()
{
    // Hands the form's report to the base class for preparation before a derived constructor adds
    // bands to it.
    PrepararRelatorio(RLEvento);
    RLPDFFilter1.MostraProgresso = false;
}

std::unique_ptr<TfrlDANFeEventoRL> TfrlDANFeEventoRL::Criar(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe,
                                                            TInfEventoCollectionItem &AEvento, TNFe *ANFe)
{
    // The factory picks the layout and must return a form, since the result is dereferenced at
    // once. Its constructor runs here, before the fields below are set, so a layout cannot read
    // the event or the settings while it is being built.
    std::unique_ptr<TfrlDANFeEventoRL> form = AFabrica();
    form->FDANFeComponente = ADANFe;
    form->FEventoNFe = &AEvento;
    // The report takes its time from the component, as the footer does. The lambda keeps the bare
    // pointer and may run at any time while the report exists.
    form->RLEvento.Relatorio.clock = [ADANFe] { return ADANFe->Agora(); };
    danferl::AjustarEscala(form->RLEvento.Relatorio, *ADANFe);
    TDFeReportFortes::AjustarReport(form->RLEvento, *ADANFe);
    // The note may be null: the page then shows only what the event and its access key tell,
    // without the two parties.
    form->FNFe = ANFe;
    return form;
}

void TfrlDANFeEventoRL::Imprimir(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe,
                                 TInfEventoCollectionItem &AEvento, TNFe *ANFe)
{
    std::unique_ptr<TfrlDANFeEventoRL> form = Criar(AFabrica, ADANFe, AEvento, ANFe);
    vxreport::PreparedReport paginas = form->RLEvento.Relatorio.prepare();
    // The title is set on the prepared pages, after prepare(), and is the note's access key;
    // without a note the pages keep the title they already have.
    if (ANFe)
        paginas.title = eventoSoDigitos(ANFe->InfNFe.Id);
    if (ADANFe->MostraPreview)
        TRADuNFeDANFeRL::MostrarPreview(paginas, form->RLPDFFilter1);
    else
        vxreport::printReport(paginas, form->RLEvento.Impressora());
}

void TfrlDANFeEventoRL::SalvarPDF(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe,
                                  TInfEventoCollectionItem &AEvento, TNFe *ANFe, const QString &AFile)
{
    std::unique_ptr<TfrlDANFeEventoRL> form = Criar(AFabrica, ADANFe, AEvento, ANFe);
    TDFeReportFortes::AjustarFiltroPDF(form->RLPDFFilter1, *ADANFe, AFile);
    // The description is written into the report, so it has to come before prepare() on the last
    // line.
    if (ANFe)
        danferl::DescreverDocumento(form->RLEvento.Relatorio, *ANFe, QStringLiteral("Evento - Nota fiscal nº "), true);
    form->RLPDFFilter1.Salvar(form->RLEvento.Relatorio.prepare());
}

void TfrlDANFeEventoRL::SalvarPDFStream(const TFabrica &AFabrica, TRADuNFeDANFeRL *ADANFe,
                                        TInfEventoCollectionItem &AEvento, TNFe *ANFe, QIODevice *AStream)
{
    std::unique_ptr<TfrlDANFeEventoRL> form = Criar(AFabrica, ADANFe, AEvento, ANFe);
    form->RLPDFFilter1.MostraProgresso = ADANFe->MostraStatus;
    if (ANFe)
        danferl::DescreverDocumento(form->RLEvento.Relatorio, *ANFe, QStringLiteral("Evento - Nota fiscal nº "), true);
    // The report itself is passed here, not prepared pages, so everything that changes it must be
    // done above this call.
    danferl::GravarStream(form->RLEvento.Relatorio, AStream);
}

// ---------------------------------------------------------------------------

TfrlDANFeEventoRLRetrato::TfrlDANFeEventoRLRetrato()
{
    // Lays out every band with its labels and empty values. The control names are the link to the
    // filling code: the small setters there skip a name they do not find, which would leave a box
    // blank, while the title, logo, barcode and footer labels are dereferenced directly and must
    // exist under exactly these names.
    vxreport::Report &r = RLEvento.Relatorio;
    r.title = QStringLiteral("Danfe Retrato ");
    const double w = danferl::kLarguraLayout;
    // Height of a row of boxes. Bands with three rows start them at 20, below the heading, and end
    // at 20 + 3 * 32 = 116, within their height of 124.
    const double h = 32;

    // The watermark: centred and scaled on the page.
    r.background.name = QStringLiteral("rliMarcaDagua1");
    // Only size and behaviour are set here; the picture is loaded just before printing if one is
    // configured, and MostrarBandas works out the position.
    r.background.center = true;
    r.background.scaled = true;
    r.background.width = 500;
    r.background.height = 500;

    // Header.
    vxreport::Band *cab = r.addBand(vxreport::BandType::PageHeader, 92);
    cab->name = QStringLiteral("rlbCabecalho");
    auto *moldura = cab->add<vxreport::Draw>();
    moldura->shape = vxreport::Draw::Rectangle;
    moldura->width = w;
    moldura->height = 84;
    auto *logo = cab->add<vxreport::Image>();
    logo->name = QStringLiteral("rliLogo");
    logo->left = 4;
    logo->top = 9;
    logo->width = 100;
    logo->height = 66;
    logo->center = true;
    logo->scaled = true;
    // This caption is more than a placeholder: an event code without a branch in
    // RLEventoBeforePrint keeps it as its title.
    danferl::Rotulo(cab, QStringLiteral("rllTitulo"), QStringLiteral("NOME DO EVENTO"), 8, 12, 730, 13, true, danferl::kTagTitulo,
           vxreport::Alignment::Center);
    danferl::Rotulo(cab, QStringLiteral("rllCabecalhoLinha1"),
           QStringLiteral("Não possui valor fiscal. Simples representação do evento indicado abaixo."), 8, 40, 730,
           9, false, danferl::kTagTitulo, vxreport::Alignment::Center);
    danferl::Rotulo(cab, QStringLiteral("rllCabecalhoLinha2"),
           QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), 8, 58, 730, 9, true,
           danferl::kTagTitulo, vxreport::Alignment::Center);

    // The note the event belongs to.
    vxreport::Band *nfe = r.addBand(vxreport::BandType::Title, 108);
    nfe->name = QStringLiteral("rlbNFe");
    eventoCabecalho(nfe, QString(), QStringLiteral("NOTA FISCAL ELETRÔNICA"));
    // The widths of this row add up, 70 + 70 + 110 + 130 = 380, and the barcode frame starts there
    // and takes the rest of the layout. A change to one width has to be carried to the next
    // offsets, the frame and the centring of the barcode.
    danferl::Caixa(nfe, QStringLiteral("rllModeloNF"), QStringLiteral("MODELO"), 0, 20, 70, 54);
    danferl::Caixa(nfe, QStringLiteral("rllSerieNF"), QStringLiteral("SÉRIE"), 70, 20, 70, 54);
    danferl::Caixa(nfe, QStringLiteral("rllNumNF"), QStringLiteral("NÚMERO"), 140, 20, 110, 54);
    danferl::Caixa(nfe, QStringLiteral("rllMesAnoEmissaoNF"), QStringLiteral("MÊS / ANO DA EMISSÃO"), 250, 20, 130, 54);
    auto *caixaBarras = nfe->add<vxreport::Draw>();
    caixaBarras->shape = vxreport::Draw::Rectangle;
    caixaBarras->left = 380;
    caixaBarras->top = 20;
    caixaBarras->width = w - 380;
    caixaBarras->height = 54;
    auto *barras = nfe->add<vxreport::Barcode>();
    barras->name = QStringLiteral("rlbCodigoBarras");
    // Code 128 set C packs two digits into each symbol, so it takes only digits and an even number
    // of them; the 44 digits of an access key fit in 22 data symbols. Left and width are missing
    // here because they depend on the encoded key.
    barras->symbology = vxreport::BarcodeKind::Code128C;
    barras->top = 27;
    barras->height = 40;
    barras->moduleWidth = 1;
    danferl::Caixa(nfe, QStringLiteral("rllChaveNFe"), QStringLiteral("CHAVE DE ACESSO"), 0, 74, w, 30)
        ->alignment = vxreport::Alignment::Center;

    // The event and its registration.
    vxreport::Band *ev = r.addBand(vxreport::BandType::Title, 124);
    ev->name = QStringLiteral("rlbEvento");
    // The caption stays empty until printing, when it receives the same title as the page header.
    eventoCabecalho(ev, QStringLiteral("rllNomeEvento"), QString());
    double y = 20;
    danferl::Caixa(ev, QStringLiteral("rllOrgao"), QStringLiteral("ORGAO"), 0, y, 80, h);
    danferl::Caixa(ev, QStringLiteral("rllAmbiente"), QStringLiteral("AMBIENTE"), 80, y, 260, h);
    danferl::Caixa(ev, QStringLiteral("rllDataHoraEvento"), QStringLiteral("DATA / HORA DO EVENTO"), 340, y, 170, h);
    danferl::Caixa(ev, QStringLiteral("rllEvento"), QStringLiteral("EVENTO"), 510, y, w - 510, h);
    y += h;
    danferl::Caixa(ev, QStringLiteral("rllDescrEvento"), QStringLiteral("DESCRIÇÃO DO EVENTO"), 0, y, 340, h);
    danferl::Caixa(ev, QStringLiteral("rllSeqEvento"), QStringLiteral("SEQUÊNCIA DO EVENTO"), 340, y, 170, h);
    danferl::Caixa(ev, QStringLiteral("rllVersaoEvento"), QStringLiteral("VERSÃO DO EVENTO"), 510, y, w - 510, h);
    y += h;
    danferl::Caixa(ev, QStringLiteral("rllStatusEvento"), QStringLiteral("STATUS"), 0, y, 340, h);
    danferl::Caixa(ev, QStringLiteral("rllProtocoloEvento"), QStringLiteral("PROTOCOLO"), 340, y, 170, h);
    danferl::Caixa(ev, QStringLiteral("rllDataHoraRegistro"), QStringLiteral("DATA / HORA DO REGISTRO"), 510, y, w - 510, h);

    // Justification of a cancellation or a manifest.
    vxreport::Band *just = r.addBand(vxreport::BandType::Title, 88);
    just->name = QStringLiteral("rlbJustificativa");
    eventoCabecalho(just, QString(), QStringLiteral("JUSTIFICATIVA"));
    danferl::CaixaMemo(just, QStringLiteral("rlmJustificativa"), 20, 60, 9);

    // The parties of the note.
    auto participante = [&](const QString &banda, const QString &titulo, const QString &p) {
        // Builds the same set of boxes for each party, telling them apart by the prefix: "rllDest"
        // plus "CNPJ" names "rllDestCNPJ". Participante composes the names in the same way, so a
        // suffix changed here must be changed there.
        vxreport::Band *b = r.addBand(vxreport::BandType::Title, 124);
        b->name = banda;
        eventoCabecalho(b, QString(), titulo);
        double yy = 20;
        danferl::Caixa(b, p + QStringLiteral("RazaoSocial"), QStringLiteral("NOME / RAZÃO SOCIAL"), 0, yy, 520, h);
        danferl::Caixa(b, p + QStringLiteral("CNPJ"), QStringLiteral("CNPJ / CPF"), 520, yy, w - 520, h);
        yy += h;
        danferl::Caixa(b, p + QStringLiteral("Endereco"), QStringLiteral("ENDEREÇO"), 0, yy, 420, h);
        danferl::Caixa(b, p + QStringLiteral("Bairro"), QStringLiteral("BAIRRO / DISTRITO"), 420, yy, 200, h);
        danferl::Caixa(b, p + QStringLiteral("CEP"), QStringLiteral("CEP"), 620, yy, w - 620, h);
        yy += h;
        danferl::Caixa(b, p + QStringLiteral("Municipio"), QStringLiteral("MUNICÍPIO"), 0, yy, 300, h);
        danferl::Caixa(b, p + QStringLiteral("Fone"), QStringLiteral("FONE / FAX"), 300, yy, 170, h);
        danferl::Caixa(b, p + QStringLiteral("UF"), QStringLiteral("UF"), 470, yy, 50, h);
        danferl::Caixa(b, p + QStringLiteral("IE"), QStringLiteral("INSCRIÇÃO ESTADUAL"), 520, yy, w - 520, h);
    };
    // The recipient's band is added before the issuer's. MostrarBandas walks the bands when
    // placing the watermark, so moving one also moves the picture.
    participante(QStringLiteral("rlbDestinatario"), QStringLiteral("DESTINATÁRIO / REMETENTE"),
                 QStringLiteral("rllDest"));
    participante(QStringLiteral("rlbEmitente"), QStringLiteral("EMITENTE"), QStringLiteral("rllEmit"));

    // Conditions of use (correction letter) or the EPEC's description.
    vxreport::Band *cond = r.addBand(vxreport::BandType::Title, 110);
    cond->name = QStringLiteral("rlbCondUso");
    eventoCabecalho(cond, QStringLiteral("RLLabel21"), QStringLiteral("CONDIÇÕES DE USO"));
    // The box serves two events: conditions of use in a correction letter, and a description with
    // amounts in an EPEC, for which the heading above it is changed as well.
    vxreport::Memo *condUso = danferl::CaixaMemo(cond, QStringLiteral("rlmCondUso"), 20, 60, 8);
    vxreport::Label *correcao =
        danferl::Rotulo(cond, QStringLiteral("RLLabel6"), QStringLiteral("CORREÇÃO"), 0, 86, w, 9, true, danferl::kTagCabecalho);
    // The "CORREÇÃO" heading follows the conditions however long they are.
    cond->BeforePrint = [cond, condUso, correcao, antes = cond->BeforePrint](vxreport::Band &b, bool &print) {
        // The capture takes the handler the band already had before the assignment replaces it. It
        // runs first, so whatever it does to the band is done before the memo is measured.
        if (antes)
            antes(b, print);
        // If the memo starts at 20 and prints 100 high, the block ends at 20 + 100 + 8 = 128 and
        // the heading goes to 134. The band then closes 2 below the heading, or at 132 when the
        // heading is hidden, as it is for an EPEC.
        const double fim = condUso->top + condUso->printHeight(vxreport::PrintContext{}) + 8;
        correcao->top = fim + 6;
        cond->height = correcao->visible ? correcao->top + correcao->height + 2 : fim + 4;
    };

    // The correction text, on a new page when it does not fit.
    vxreport::Band *corr = r.addBand(vxreport::BandType::Summary, 70);
    corr->name = QStringLiteral("rlbCorrecao");
    danferl::CaixaMemo(corr, QStringLiteral("rlmCorrecao"), 0, 60, 10);

    // Footer.
    vxreport::Band *rodape = r.addBand(vxreport::BandType::PageFooter, 24);
    rodape->name = QStringLiteral("rlbUsuario");
    auto *linha = rodape->add<vxreport::Draw>();
    linha->shape = vxreport::Draw::Line;
    linha->width = w;
    linha->height = 1;
    danferl::Rotulo(rodape, QStringLiteral("rllUsuario"), QString(), 0, 6, w / 2, 7, false, danferl::kTagValor);
    danferl::Rotulo(rodape, QStringLiteral("rllSistema"), QString(), w / 2, 6, w / 2, 7, false, danferl::kTagValor, vxreport::Alignment::Right);

    // The filling is deferred to this hook because Criar sets the event and the component only
    // after the constructor has finished, and RLEventoBeforePrint dereferences both.
    r.BeforePrint = [this](vxreport::Report &) { RLEventoBeforePrint(); };
}

void TfrlDANFeEventoRLRetrato::MostrarBandas()
{
    vxreport::Report &r = RLEvento.Relatorio;
    // Finds a band by name and gives null when there is none. The five results below are used
    // without a test, so the names must match those given in the constructor.
    auto banda = [&r](const char *nome) -> vxreport::Band * {
        for (const auto &b : r.bands())
            if (b->name == QLatin1String(nome))
                return b.get();
        return nullptr;
    };
    vxreport::Band *just = banda("rlbJustificativa");
    vxreport::Band *cond = banda("rlbCondUso");
    vxreport::Band *corr = banda("rlbCorrecao");
    vxreport::Band *dest = banda("rlbDestinatario");
    vxreport::Band *emitente = banda("rlbEmitente");
    auto *rotuloCorrecao = r.find<vxreport::Label>(QStringLiteral("RLLabel6"));

    // The parties' data comes only from the note, so without it both bands are hidden rather than
    // printed empty.
    dest->visible = FNFe != nullptr;
    emitente->visible = FNFe != nullptr;

    const QString tipo = FEventoNFe->InfEvento.TipoEvento();
    // Stays null for a code not listed below. In that case the justification, conditions and
    // correction bands keep the visibility they had, and the watermark is centred on the page.
    vxreport::Band *referencia = nullptr;
    if (tipo == QLatin1String("110110")) {
        just->visible = false;
        cond->visible = true;
        rotuloCorrecao->visible = true;
        corr->visible = true;
        referencia = corr;
    } else if (tipo == QLatin1String("110111") || tipo == QLatin1String("110112") ||
               tipo == QLatin1String("210200") || tipo == QLatin1String("210210") ||
               tipo == QLatin1String("210220") || tipo == QLatin1String("210240")) {
        just->visible = true;
        cond->visible = false;
        corr->visible = false;
        referencia = dest;
    } else if (tipo == QLatin1String("110140")) {
        just->visible = false;
        cond->visible = true;
        // Besides hiding the heading, this shortens the band, since the handler of the conditions
        // band reads the flag when it works out the height.
        rotuloCorrecao->visible = false;
        corr->visible = false;
        referencia = corr;
    }

    // The watermark's centre goes halfway down to the end of the reference
    // band, as the band stands in the layout.
    vxreport::Image &marca = r.background;
    // The picture is centred on the layout's width, counted from the left margin; the vertical
    // centre of the page is the fallback for events without a reference band.
    marca.left = r.page.marginLeft() + (danferl::kLarguraLayout - marca.width) / 2;
    marca.top = (r.page.pageHeight() - marca.height) / 2;
    if (referencia) {
        // Adds the visible bands ahead of the reference one to the top margin. For a cancellation
        // with a top margin of 20 and the constructor's heights, 20 + 92 + 108 + 124 + 88 = 432.
        // Adding the recipient's 124 gives 556, so the centre is at 278 and a picture 500 high
        // starts at 28.
        double topo = r.page.marginTop();
        for (const auto &b : r.bands()) {
            if (b.get() == referencia)
                break;
            if (b->visible && b->type() != vxreport::BandType::PageFooter)
                topo += b->height;
        }
        const double centro = (topo + referencia->height) / 2;
        marca.top = centro - marca.height / 2;
    }
}

void TfrlDANFeEventoRLRetrato::Participante(const QString &p, const QString &ANome, const QString &ADocumento,
                                            const QString &AxLgr, const QString &Anro, const QString &AxCpl,
                                            const QString &AxBairro, int ACEP, const QString &AxMun,
                                            const QString &AFone, const QString &AUF, const QString &AIE)
{
    vxreport::Report &r = RLEvento.Relatorio;
    // Sets the caption of the box whose name is the party's prefix plus the field, and does
    // nothing if the layout has no such label.
    auto valor = [&r, &p](const char *campo, const QString &texto) {
        if (auto *l = r.find<vxreport::Label>(p + QLatin1String(campo)))
            l->caption = texto;
    };
    valor("RazaoSocial", ANome);
    valor("CNPJ", danferl::DocumentoFormatado(ADocumento));
    // Street "Rua A", number "10" and complement " Sala 2 " give "Rua A, 10 Sala 2". A complement
    // made only of blanks is treated as empty and adds no trailing space.
    QString endereco = AxLgr + QStringLiteral(", ") + Anro;
    if (!AxCpl.trimmed().isEmpty())
        endereco += QLatin1Char(' ') + AxCpl.trimmed();
    valor("Endereco", endereco);
    valor("Bairro", AxBairro);
    valor("CEP", danferl::CEPFormatado(ACEP));
    valor("Municipio", AxMun);
    valor("Fone", danferl::FoneFormatado(AFone));
    valor("UF", AUF);
    valor("IE", AIE);
}

void TfrlDANFeEventoRLRetrato::RLEventoBeforePrint()
{
    vxreport::Report &r = RLEvento.Relatorio;
    TRADuNFeDANFeRL &danfe = *FDANFeComponente;
    const TInfEvento &ev = FEventoNFe->InfEvento;
    const TRetInfEvento &ret = FEventoNFe->RetInfEvento;

    // The font of the settings is applied to the whole report first, and the bold choice is then
    // set on the value controls, so the second step has the last word. The isTextControl test is
    // what makes the cast to TextControl valid.
    danferl::AplicarFonte(r, danfe);
    for (vxreport::Control *c : r.allControls())
        if (c->tag == danferl::kTagValor && c->isTextControl())
            static_cast<vxreport::TextControl *>(c)->font.setBold(danfe.Fonte().Negrito);
    // Runs before any band is printed because the conditions band's handler depends on the
    // visibility decided here.
    MostrarBandas();

    auto rotulo = [&r](const char *nome) { return r.find<vxreport::Label>(QString::fromLatin1(nome)); };
    auto valor = [&rotulo](const char *nome, const QString &texto) {
        if (auto *l = rotulo(nome))
            l->caption = texto;
    };
    auto memo = [&r](const char *nome, const QString &texto) {
        if (auto *m = r.find<vxreport::Memo>(QString::fromLatin1(nome)))
            m->lines = texto;
    };

    // Logo: the titles make room for it.
    auto *logo = r.find<vxreport::Image>(QStringLiteral("rliLogo"));
    const bool comLogo = TDFeReportFortes::CarregarLogo(*logo, danfe.Logo);
    for (const char *nome : {"rllTitulo", "rllCabecalhoLinha1", "rllCabecalhoLinha2"}) {
        vxreport::Label *l = rotulo(nome);
        // Both placements end at the same right edge, 88 + 650 = 8 + 730 = 738; with a logo only
        // the left side gives way.
        l->left = comLogo ? 88 : 8;
        l->width = comLogo ? 650 : 730;
    }
    // A path that is empty or does not name an existing file is skipped, and the event prints
    // without a watermark.
    if (!danfe.MarcadAgua.isEmpty() && QFileInfo(danfe.MarcadAgua).isFile())
        r.background.load(danfe.MarcadAgua);

    // The note as the key tells it.
    const QString chave = eventoSoDigitos(ev.chNFe);
    // The offsets follow the access key's fixed layout: year and month at 2, model at 20, series
    // at 22 and the nine-digit number at 25. A number of 000123456 is shown as 000.123.456.
    valor("rllModeloNF", chave.mid(20, 2));
    valor("rllSerieNF", chave.mid(22, 3));
    valor("rllNumNF", chave.mid(25, 3) + QLatin1Char('.') + chave.mid(28, 3) + QLatin1Char('.') + chave.mid(31, 3));
    // The key stores the year before the month, so "2403" is turned round into "03/24".
    valor("rllMesAnoEmissaoNF", chave.mid(4, 2) + QLatin1Char('/') + chave.mid(2, 2));
    valor("rllChaveNFe", danferl::ChaveFormatada(chave));
    auto *barras = r.find<vxreport::Barcode>(QStringLiteral("rlbCodigoBarras"));
    barras->caption = chave;
    // The width comes from the encoded key and has to be known before the next line centres the
    // bars in the frame that begins at 380. In a frame 366 wide, bars of 286 leave 80, half on
    // each side, and start at 420.
    barras->width = barras->codeWidth(chave);
    barras->left = 380 + (danferl::kLarguraLayout - 380 - barras->width) / 2;

    // The event.
    valor("rllOrgao", QString::number(ev.cOrgao()));
    // Anything but production is marked as having no fiscal value.
    valor("rllAmbiente", ev.tpAmb == taProducao ? QStringLiteral("PRODUÇÃO")
                                                : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    valor("rllDataHoraEvento", eventoDataHora(ev.dhEvento));
    valor("rllEvento", ev.TipoEvento());
    valor("rllDescrEvento", ev.DescEvento());
    valor("rllSeqEvento", QString::number(ev.nSeqEvento));
    valor("rllVersaoEvento", ev.verEvento);
    // Code and reason of the answer are shown together: a cStat of 135 gives "135 - " followed by
    // xMotivo.
    valor("rllStatusEvento", QString::number(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo);
    valor("rllProtocoloEvento", ret.nProt);
    valor("rllDataHoraRegistro", eventoDataHora(ret.dhRegEvento));

    if (FNFe) {
        const TEmit &e = FNFe->Emit;
        Participante(QStringLiteral("rllEmit"), e.xNome, e.CNPJCPF, e.enderEmit.xLgr, e.enderEmit.nro,
                     e.enderEmit.xCpl, e.enderEmit.xBairro, e.enderEmit.CEP, e.enderEmit.xMun, e.enderEmit.fone,
                     e.enderEmit.UF, e.IE);
        const TDest &d = FNFe->Dest;
        Participante(QStringLiteral("rllDest"), d.xNome, d.CNPJCPF, d.enderDest.xLgr, d.enderDest.nro,
                     d.enderDest.xCpl, d.enderDest.xBairro, d.enderDest.CEP, d.enderDest.xMun, d.enderDest.fone,
                     d.enderDest.UF, d.IE);
    }

    // Title and contents by the event's code.
    const TDetEvento &det = ev.DetEvento;
    const QString tipo = ev.TipoEvento();
    // Starts from the caption in the layout, so that an event code with no branch below still
    // prints a title.
    QString titulo = rotulo("rllTitulo")->caption;
    if (tipo == QLatin1String("110110")) {
        titulo = QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA");
        valor("RLLabel21", QStringLiteral("CONDIÇÕES DE USO"));
        // The conditions arrive as one line. "com: I - x; II - y" is first broken at the
        // semicolon, and the second replacement moves the first item, which follows a colon, to a
        // line of its own.
        QString cond = det.xCondUso();
        cond.replace(QLatin1Char(';'), QLatin1Char('\n'));
        cond.replace(QStringLiteral(": I"), QStringLiteral(":\nI"));
        memo("rlmCondUso", cond);
        QString corr = det.xCorrecao;
        corr.replace(QLatin1Char(';'), QLatin1Char('\n'));
        memo("rlmCorrecao", corr);
    } else if (tipo == QLatin1String("110111")) {
        titulo = QStringLiteral("CANCELAMENTO DE NF-E");
        memo("rlmJustificativa", det.xJust);
    } else if (tipo == QLatin1String("210200")) {
        titulo = QStringLiteral("CONFIRMAÇÃO DA OPERAÇÃO");
    } else if (tipo == QLatin1String("210210")) {
        titulo = QStringLiteral("CIÊNCIA DA EMISSÃO/OPERAÇÃO");
    } else if (tipo == QLatin1String("210220")) {
        titulo = QStringLiteral("DESCONHECIMENTO DA OPERAÇÃO");
    } else if (tipo == QLatin1String("210240")) {
        titulo = QStringLiteral("OPERAÇÃO NÃO REALIZADA");
        memo("rlmJustificativa", det.xJust);
    } else if (tipo == QLatin1String("110140")) {
        titulo = QStringLiteral("EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC");
        valor("RLLabel21", QStringLiteral("DESCRIÇÃO"));
        // The mask fixes two decimals and at least one digit before them, so a zero amount is
        // printed as a number and not left blank.
        const QString mascara = QStringLiteral("#,###,###,###,##0.00");
        memo("rlmCondUso",
             QStringLiteral("Destinatário    : ") + det.Destinatario.CNPJCPF + QLatin1Char('\n') +
                 QStringLiteral("Valor da Nota   : ") + dfeutil::FormatarFloatBR(det.vNF.toDouble(), mascara) +
                 QLatin1Char('\n') + QStringLiteral("Valor do ICMS   : ") +
                 dfeutil::FormatarFloatBR(det.vICMS.toDouble(), mascara) + QLatin1Char('\n') +
                 QStringLiteral("Valor do ICMS ST: ") + dfeutil::FormatarFloatBR(det.vST.toDouble(), mascara));
    } else if (tipo == QLatin1String("110112")) {
        titulo = QStringLiteral("CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO");
        // A cancellation by substitution also names the other note involved: the key in chNFeRef
        // goes on the line below the justification.
        memo("rlmJustificativa", det.xJust + QLatin1Char('\n') + det.chNFeRef);
    }
    // The same title goes to the page header and to the heading of the event's band.
    valor("rllTitulo", titulo);
    valor("rllNomeEvento", titulo);

    // Footer.
    vxreport::Label *sistema = rotulo("rllSistema");
    sistema->caption = danfe.Sistema;
    sistema->visible = !danfe.Sistema.isEmpty();
    vxreport::Label *usuario = rotulo("rllUsuario");
    // The time of printing and the user share one label, which is hidden when no user is set, so
    // the time disappears along with the user. The system's label on the other half has its own
    // test.
    usuario->caption = QStringLiteral("DATA / HORA DA IMPRESSÃO: ") + eventoDataHora(danfe.Agora()) +
                       QStringLiteral(" - ") + danfe.Usuario;
    usuario->visible = !danfe.Usuario.isEmpty();
}
