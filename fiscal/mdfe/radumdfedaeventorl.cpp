/*
 * Builds the printout of one manifest event and sends it to the preview, the printer or a PDF
 * file. Both class operations go through Criar, which has a factory make the form, attaches the
 * printer component, the event and the optional manifest, and applies the component's settings.
 * The portrait form's constructor only lays out bands with named, mostly empty fields; the texts
 * arrive when the report is prepared and its BeforePrint hook looks the fields up by name. So the
 * names in the layout and in the filling step must agree, and the event must be attached before
 * prepare().
 */
#include "radumdfedaeventorl.h"

#include "dfeutil.h"
#include "mdfeeventomdfe.h"
#include "mdfemodelo.h"
#include "platform/report/output.h"
#include "radudfeutil.h"
#include "radumdfe.h"
#include "radumdfedamdferlclass.h"
#include "radunfedanferl.h"

using vxreport::Alignment;
using vxreport::Band;
using vxreport::BandType;
using vxreport::Label;

namespace mdfe {

namespace {

// Width of the layout's bands.
constexpr double kEventoLargura = 742;
// Height of a box of the document, issuer and event bands.
constexpr double kEventoCaixa = 30;

// The fields of the items band.
const QStringList kEventoCamposItens = {QStringLiteral("TIPO_1"),      QStringLiteral("CNPJCPF_1"),
                                        QStringLiteral("DOCUMENTO_1"), QStringLiteral("TIPO_2"),
                                        QStringLiteral("CNPJCPF_2"),   QStringLiteral("DOCUMENTO_2")};

// Gives an empty text for an invalid date and for years up to 1899, so an unset date leaves its
// box blank: 30/12/1899 prints nothing, 01/01/1900 is printed.
QString eventoDataHora(const QDateTime &d)
{
    if (!d.isValid() || d.date().year() <= 1899)
        return QString();
    return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Same cut-off as eventoDataHora, without the time; it serves the closure date and the PDF key
// words.
QString eventoData(const QDateTime &d)
{
    if (!d.isValid() || d.date().year() <= 1899)
        return QString();
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// A bold heading over a group of boxes.
Label *eventoCabecalho(Band *b, const QString &nome, const QString &texto, double top = 2)
{
    return danferl::Rotulo(b, nome, texto, 0, top, kEventoLargura, 9, true, danferl::kTagCabecalho);
}

// The height is fixed, so a layout method reaches its next row by adding kEventoCaixa to the top:
// 16, 46, 76.
Label *eventoCaixa(Band *b, const QString &nome, const QString &legenda, double left, double top,
                   double width)
{
    return danferl::Caixa(b, nome, legenda, left, top, width, kEventoCaixa);
}

Band *eventoBanda(vxreport::Report &r, const char *nome, double altura)
{
    // One page holds the whole printout: every band prints once, in order.
    Band *b = r.addBand(BandType::Title, altura);
    b->name = QString::fromLatin1(nome);
    return b;
}

} // namespace

// ---------------------------------------------------------------------------
// The base form

TfrmMDFeDAEventoRL::TfrmMDFeDAEventoRL()
{
    PrepararRelatorio(RLMDFeEvento);
    RLMDFeEvento.Relatorio.page.orientation = vxreport::Orientation::Portrait;
    // The same list names these columns and the fields of the items band, which keeps the two in
    // step when one is added or renamed.
    Datasource1.setColumns(kEventoCamposItens);
    // The report keeps the address of a member of this form, so the source must stay in place for
    // as long as the report is used.
    RLMDFeEvento.Relatorio.source = &Datasource1;
    RLPDFFilter1.MostraProgresso = false;
}

// Key, sequence and date come from the authority's answer, the CNPJ from the event as sent.
// Without an event the document data stay as they are.
void TfrmMDFeDAEventoRL::ConfigurarDocumentoPDF()
{
    if (!fpEvento)
        return;
    const TRetInfEvento &ret = fpEvento->RetInfEvento;
    vxreport::Report &r = RLMDFeEvento.Relatorio;
    r.document.title = QStringLiteral("DAMDFe EVENTO - MDFe ") + ret.chMDFe;
    r.document.keywords = QStringLiteral("Número: ") + danferl::NumeroFormatado(ret.nSeqEvento) +
                          QStringLiteral("; Data de emissão: ") + eventoData(ret.dhRegEvento) +
                          QStringLiteral("; CNPJ: ") + fpEvento->InfEvento.CNPJ;
}

// The form borrows all three objects through plain pointers, so they must outlive it. The
// component is dereferenced here and must exist; the manifest may be null, which later hides its
// bands. The factory must hold a callable that returns a form, as its result is used at once.
std::unique_ptr<TfrmMDFeDAEventoRL> TfrmMDFeDAEventoRL::Criar(const TFabrica &AFabrica,
                                                              TRADuMDFeDAMDFeRL *ADAMDFe,
                                                              TInfEventoCollectionItem &AEvento, TMDFe *AMDFe)
{
    std::unique_ptr<TfrmMDFeDAEventoRL> form = AFabrica();
    form->fpDAMDFe = ADAMDFe;
    form->fpEvento = &AEvento;
    form->fpMDFe = AMDFe;
    vxreport::Report &r = form->RLMDFeEvento.Relatorio;
    // The report's time comes from the component's Agora(), asked through the captured pointer
    // whenever the report needs it, not fixed at this moment.
    r.clock = [ADAMDFe] { return ADAMDFe->Agora(); };
    danferl::AjustarEscala(r, *ADAMDFe);
    TDFeReportFortes::AjustarReport(form->RLMDFeEvento, *ADAMDFe);
    TDFeReportFortes::AjustarMargem(r, *ADAMDFe);
    return form;
}

// The pages are prepared once, and the same pages go either to the preview, together with the PDF
// filter, or to the printer. The form stays alive to the end because the filter and the printer
// settings belong to it.
void TfrmMDFeDAEventoRL::ImprimirEvento(const TFabrica &AFabrica, TRADuMDFeDAMDFeRL *ADAMDFe,
                                        TInfEventoCollectionItem &AEvento, TMDFe *AMDFe)
{
    std::unique_ptr<TfrmMDFeDAEventoRL> form = Criar(AFabrica, ADAMDFe, AEvento, AMDFe);
    const vxreport::PreparedReport paginas = form->RLMDFeEvento.Relatorio.prepare();
    if (ADAMDFe->MostraPreview)
        TRADuMDFeDAMDFeRL::MostrarPreview(paginas, form->RLPDFFilter1);
    else
        vxreport::printReport(paginas, form->RLMDFeEvento.Impressora());
}

// Neither MostraPreview nor the printer plays a part here. The filter settings and the document
// data are set before prepare(), since the filter's Salvar is handed only the prepared pages.
void TfrmMDFeDAEventoRL::GravarPDF(const TFabrica &AFabrica, TRADuMDFeDAMDFeRL *ADAMDFe,
                                   TInfEventoCollectionItem &AEvento, TMDFe *AMDFe, const QString &AFile)
{
    std::unique_ptr<TfrmMDFeDAEventoRL> form = Criar(AFabrica, ADAMDFe, AEvento, AMDFe);
    TDFeReportFortes::AjustarFiltroPDF(form->RLPDFFilter1, *ADAMDFe, AFile);
    form->ConfigurarDocumentoPDF();
    form->RLPDFFilter1.Salvar(form->RLMDFeEvento.Relatorio.prepare());
}

// ---------------------------------------------------------------------------
// The portrait layout

TfrmMDFeDAEventoRLRetrato::TTextosEvento TfrmMDFeDAEventoRLRetrato::TextosEvento(const QString &ATipo)
{
    struct TLinha
    {
        const char *tipo;
        const char *titulo1;
        const char *titulo2;
        const char *titulo3;
        // Heading of the event band. It differs from titulo1 only for 110115, where the short
        // "INCLUSÃO DE DF-e" replaces the full name.
        const char *evento;
    };
    // The texts are narrow literals read back with fromUtf8, so their accents survive only if they
    // are stored as UTF-8. Every row needs a non-empty titulo1, because the filling step takes an
    // empty one as the sign of an unknown type.
    static const TLinha kLinhas[] = {
        {"110111", "CANCELAMENTO",
         "Não possui valor fiscal, simples representação do Cancelamento indicado abaixo.",
         "CONSULTE A AUTENTICIDADE DO CANCELAMENTO NO SITE DA SEFAZ AUTORIZADORA.", "CANCELAMENTO"},
        {"110112", "ENCERRAMENTO",
         "Não possui valor fiscal, simples representação do Encerramento indicado abaixo.",
         "CONSULTE A AUTENTICIDADE DO ENCERRAMENTO NO SITE DA SEFAZ AUTORIZADORA.", "ENCERRAMENTO"},
        {"110114", "INCLUSÃO DE CONDUTOR",
         "Não possui valor fiscal, simples representação da Inclusão de Condutor indicada abaixo.",
         "CONSULTE A AUTENTICIDADE DA INCLUSÃO DE CONDUTOR NO SITE DA SEFAZ AUTORIZADORA.",
         "INCLUSÃO DE CONDUTOR"},
        {"110115", "INCLUSÃO DE DOCUMENTOS FISCAIS ELETRÔNICOS",
         "Não possui valor fiscal, simples representação da Inclusão de DF-e indicada abaixo.",
         "CONSULTE A AUTENTICIDADE DA INCLUSÃO DE DF-e NO SITE DA SEFAZ AUTORIZADORA.", "INCLUSÃO DE DF-e"},
        {"110116", "PAGAMENTO DA OPERAÇÃO DE TRANSPORTE",
         "Não possui valor fiscal, simples representação do Pagamento da Operação de Transporte indicada "
         "abaixo.",
         "CONSULTE A AUTENTICIDADE DO PAGAMENTO DA OPERAÇÃO NO SITE DA SEFAZ AUTORIZADORA.",
         "PAGAMENTO DA OPERAÇÃO DE TRANSPORTE"},
    };
    for (const TLinha &l : kLinhas)
        if (ATipo == QLatin1String(l.tipo))
            return {QString::fromUtf8(l.titulo1), QString::fromUtf8(l.titulo2), QString::fromUtf8(l.titulo3),
                    QString::fromUtf8(l.evento)};
    // For an unknown type all four texts are empty: the title lines and the event heading print
    // blank, and the description text is hidden.
    return {};
}

// Picks the detail fields that belong to the event type. A new type needs both a branch here and a
// row in TextosEvento: with the row alone the description box prints empty, with the branch alone
// its lines are never shown.
QString TfrmMDFeDAEventoRLRetrato::Descricao(const TInfEventoCollectionItem &AEvento)
{
    const TInfEvento &ev = AEvento.InfEvento;
    const TDetEvento &det = ev.detEvento;
    const QString tipo = ev.TipoEvento();
    QStringList linhas;
    if (tipo == QLatin1String("110111")) {
        linhas << QStringLiteral("Protocolo do MDFe Cancelado: ") + det.nProt
               << QStringLiteral("Motivo do Cancelamento     : ") + det.xJust;
    } else if (tipo == QLatin1String("110112")) {
        linhas << QStringLiteral("Protocolo do MDFe Encerrado: ") + det.nProt
               << QStringLiteral("Data do Encerramento       : ") + eventoData(det.dtEnc)
               << QStringLiteral("Código da UF               : ") + QString::number(det.cUF)
               << QStringLiteral("Código do Município        : ") + QString::number(det.cMun);
    } else if (tipo == QLatin1String("110114")) {
        linhas << QStringLiteral("Dados do Motorista") << QStringLiteral("CPF : ") + det.CPF
               << QStringLiteral("Nome: ") + det.xNome;
    } else if (tipo == QLatin1String("110115")) {
        // The loading municipality heads the list, then each document adds its key and unloading
        // municipality: two documents give three lines, and an empty list leaves just the heading.
        linhas << QStringLiteral("Chaves das NF-e - Local de Carregamento: ") + det.xMunCarrega;
        for (int i = 0; i < det.infDoc.Count(); ++i) {
            const TInfDocCollectionItem &d = *det.infDoc.Items(i);
            linhas << d.chNFe + QStringLiteral(" - ") + d.xMunDescarga;
        }
    } else if (tipo == QLatin1String("110116")) {
        linhas << QStringLiteral("Protocolo do MDFe Pago: ") + det.nProt;
    }
    // The line breaks stand only between lines, and a type without a branch joins an empty list
    // into an empty text.
    return linhas.join(QLatin1Char('\n'));
}

TfrmMDFeDAEventoRLRetrato::TfrmMDFeDAEventoRLRetrato()
{
    vxreport::Report &r = RLMDFeEvento.Relatorio;
    // The report creates the bands and the form just remembers their pointers. The order of these
    // calls is the print order, so moving one moves its band on the page.
    rlb_01_Titulo = eventoBanda(r, "rlb_01_Titulo", 73);
    rlb_02_Documento = eventoBanda(r, "rlb_02_Documento", 90);
    rlb_03_Emitente = eventoBanda(r, "rlb_03_Emitente", 120);
    // The taker's and the correction's bands are part of the form but never
    // printed.
    rlb_04_Tomador = eventoBanda(r, "rlb_04_Tomador", 120);
    rlb_04_Tomador->visible = false;
    rlb_05_Evento = eventoBanda(r, "rlb_05_Evento", 120);
    rlb_06_Descricao = eventoBanda(r, "rlb_06_Descricao", 112);
    rlb_07_Correcao = eventoBanda(r, "rlb_07_Correcao", 360);
    rlb_07_Correcao->visible = false;
    // The items band is the report's detail; its fields are bound to the
    // data source, which holds no rows, so it prints nothing.
    rlb_09_Itens = r.addBand(BandType::Detail, 13);
    rlb_09_Itens->name = QStringLiteral("rlb_09_Itens");
    double left = 0;
    for (const QString &campo : kEventoCamposItens) {
        auto *c = rlb_09_Itens->add<vxreport::DBText>();
        c->name = campo;
        c->dataField = campo;
        c->left = left;
        c->top = 0;
        // The divisor must match the number of names in kEventoCamposItens: six fields of about
        // 123.67 fill the 742 exactly, and a seventh would start at the right edge.
        c->width = kEventoLargura / 6;
        c->height = 12;
        c->font = vxreport::reportFont(QStringLiteral("Arial"), 7);
        left += c->width;
    }
    rlb_10_Sistema = eventoBanda(r, "rlb_10_Sistema", 19);
    rlb_08_HeaderItens = eventoBanda(r, "rlb_08_HeaderItens", 16);

    // These methods draw into the band pointers set above, so each must run after its band has
    // been added.
    CriarTitulo();
    CriarDocumento();
    CriarEmitente();
    CriarEvento();
    CriarDescricao();
    CriarRodape();

    // Filling waits for this hook because the event, the manifest and the component are still null
    // while the constructor runs. The hook captures this form, so the report must not be prepared
    // after the form is gone.
    r.BeforePrint = [this](vxreport::Report &) { RLMDFeEventoBeforePrint(); };
}

// The frame is 70 high in a band of 73, which leaves a gap of 3 before the next band. The three
// labels start empty and receive titulo1 to titulo3 when the report is filled.
void TfrmMDFeDAEventoRLRetrato::CriarTitulo()
{
    Band *b = rlb_01_Titulo;
    danferl::Desenho(b, vxreport::Draw::Rectangle, 0, 0, kEventoLargura, 70);
    danferl::Rotulo(b, QStringLiteral("rllLinha1"), QString(), 4, 6, kEventoLargura - 8, 12, true,
                    danferl::kTagTitulo, Alignment::Center);
    danferl::Rotulo(b, QStringLiteral("rllLinha2"), QString(), 4, 30, kEventoLargura - 8, 8, false,
                    danferl::kTagTitulo, Alignment::Center);
    danferl::Rotulo(b, QStringLiteral("rllLinha3"), QString(), 4, 48, kEventoLargura - 8, 8, true,
                    danferl::kTagTitulo, Alignment::Center);
}

void TfrmMDFeDAEventoRLRetrato::CriarDocumento()
{
    Band *b = rlb_02_Documento;
    eventoCabecalho(b, QStringLiteral("rllTituloDocumento"),
                    QStringLiteral("MANIFESTO ELETRÔNICO DE DOCUMENTOS FISCAIS- MDF-e"));
    eventoCaixa(b, QStringLiteral("rllModelo"), QStringLiteral("MODELO"), 0, 16, 60);
    eventoCaixa(b, QStringLiteral("rllSerie"), QStringLiteral("SÉRIE"), 60, 16, 60);
    eventoCaixa(b, QStringLiteral("rllNumMDFe"), QStringLiteral("NÚMERO"), 120, 16, 100);
    eventoCaixa(b, QStringLiteral("rllEmissao"), QStringLiteral("DATA E HORA DE EMISSÃO"), 220, 16, 150);
    // Frame of the access key. The four boxes to its left are 60, 60, 100 and 150 wide and end at
    // 370, where it starts; widening one of them means moving this frame and the barcode's
    // centring as well.
    danferl::Desenho(b, vxreport::Draw::Rectangle, 370, 16, kEventoLargura - 370, 72);
    // Left and width are not set here because they depend on the key; the filling step works them
    // out.
    auto *barras = b->add<vxreport::Barcode>();
    barras->name = QStringLiteral("rlbCodigoBarras");
    // Code 128 set C packs two digits into each symbol, so the caption must be digits only and
    // even in number; a 44-digit access key takes 22 data symbols.
    barras->symbology = vxreport::BarcodeKind::Code128C;
    barras->top = 20;
    barras->height = 40;
    barras->moduleWidth = 1;
    danferl::Rotulo(b, QStringLiteral("rllChaveTitulo"), QStringLiteral("Chave de acesso"), 374, 62, 360, 6,
                    false, danferl::kTagLegenda);
    danferl::Rotulo(b, QStringLiteral("rllChave"), QString(), 374, 72, kEventoLargura - 378, 9, true,
                    danferl::kTagValor, Alignment::Center);
}

// In each row the last box takes what remains of the band's width, so the rows end flush: 520 +
// 222, 420 + 200 + 122 and 320 + 200 + 222 all make 742. The third row ends at 106, inside the
// band's 120.
void TfrmMDFeDAEventoRLRetrato::CriarEmitente()
{
    Band *b = rlb_03_Emitente;
    // The heading has no name because its text is constant and the filling step never looks it up.
    eventoCabecalho(b, QString(), QStringLiteral("EMITENTE"));
    double y = 16;
    eventoCaixa(b, QStringLiteral("rllRazaoEmitente"), QStringLiteral("NOME / RAZÃO SOCIAL"), 0, y, 520);
    eventoCaixa(b, QStringLiteral("rllCNPJEmitente"), QStringLiteral("CNPJ"), 520, y, kEventoLargura - 520);
    y += kEventoCaixa;
    eventoCaixa(b, QStringLiteral("rllEnderecoEmitente"), QStringLiteral("ENDEREÇO"), 0, y, 420);
    eventoCaixa(b, QStringLiteral("rllBairroEmitente"), QStringLiteral("BAIRRO"), 420, y, 200);
    eventoCaixa(b, QStringLiteral("rllCEPEmitente"), QStringLiteral("CEP"), 620, y, kEventoLargura - 620);
    y += kEventoCaixa;
    eventoCaixa(b, QStringLiteral("rllMunEmitente"), QStringLiteral("MUNICÍPIO"), 0, y, 320);
    eventoCaixa(b, QStringLiteral("rllFoneEmitente"), QStringLiteral("FONE / FAX"), 320, y, 200);
    eventoCaixa(b, QStringLiteral("rllInscEstEmitente"), QStringLiteral("INSCRIÇÃO ESTADUAL"), 520, y,
                kEventoLargura - 520);
}

void TfrmMDFeDAEventoRLRetrato::CriarEvento()
{
    Band *b = rlb_05_Evento;
    // Created empty but with a name: the heading depends on the event type and is filled from
    // TTextosEvento.
    eventoCabecalho(b, QStringLiteral("rllTituloEvento"), QString());
    double y = 16;
    // The first row is 80, 260, 230 and 172 wide, again 742 in all; a change to one box shifts the
    // left edge of those after it.
    eventoCaixa(b, QStringLiteral("rllOrgao"), QStringLiteral("ORGÃO"), 0, y, 80);
    eventoCaixa(b, QStringLiteral("rllTipoAmbiente"), QStringLiteral("AMBIENTE"), 80, y, 260);
    eventoCaixa(b, QStringLiteral("rllEmissaoEvento"), QStringLiteral("DATA E HORA DE EMISSÃO DO EVENTO"),
                340, y, 230);
    eventoCaixa(b, QStringLiteral("rllTipoEvento"), QStringLiteral("EVENTO"), 570, y, kEventoLargura - 570);
    y += kEventoCaixa;
    eventoCaixa(b, QStringLiteral("rllDescricaoEvento"), QStringLiteral("DESCRIÇÃO DO EVENTO"), 0, y, 570);
    eventoCaixa(b, QStringLiteral("rllSequenciaEvento"), QStringLiteral("SEQUÊNCIA DO EVENTO"), 570, y,
                kEventoLargura - 570);
    y += kEventoCaixa;
    eventoCaixa(b, QStringLiteral("rllStatus"), QStringLiteral("STATUS"), 0, y, 400);
    eventoCaixa(b, QStringLiteral("rllProtocolo"), QStringLiteral("Nº PROTOCOLO"), 400, y,
                kEventoLargura - 400);
}

// The test message starts at 20 and the memo covers 44 to 108, inside a frame that ends at 110.
// The two have separate places because a known event in homologation shows both.
void TfrmMDFeDAEventoRLRetrato::CriarDescricao()
{
    Band *b = rlb_06_Descricao;
    eventoCabecalho(b, QString(), QStringLiteral("DESCRIÇÃO"));
    danferl::Desenho(b, vxreport::Draw::Rectangle, 0, 16, kEventoLargura, 94);
    danferl::Rotulo(b, QStringLiteral("rllMsgTeste"),
                    QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), 4, 20, kEventoLargura - 8,
                    14, true, danferl::kTagTitulo, Alignment::Center);
    // Fixed pitch: the captions of the lines are padded to line up their colons.
    vxreport::Memo *descricao = danferl::MemoFixo(b, QStringLiteral("rlmDescricao"), 6, 44, kEventoLargura - 12,
                                                  64, 8, false, danferl::kTagValor);
    descricao->font = vxreport::reportFont(QStringLiteral("Courier New"), 8);
}

void TfrmMDFeDAEventoRLRetrato::CriarRodape()
{
    Band *b = rlb_10_Sistema;
    danferl::Desenho(b, vxreport::Draw::Line, 0, 1, kEventoLargura, 0);
    // This field supplies its own date and time, so unlike rllSistema beside it the filling step
    // does not touch it. Each of the two takes half the width, 371.
    auto *hora = b->add<vxreport::SystemInfo>();
    hora->name = QStringLiteral("rliDataHoraImpressao");
    hora->info = vxreport::SystemInfo::DateTime;
    hora->prefix = QStringLiteral("DATA E HORA DA IMPRESSÃO: ");
    hora->left = 0;
    hora->top = 5;
    hora->width = kEventoLargura / 2;
    hora->height = 12;
    hora->font = vxreport::reportFont(QStringLiteral("Arial"), 7);
    danferl::Rotulo(b, QStringLiteral("rllSistema"), QString(), kEventoLargura / 2, 5, kEventoLargura / 2, 7,
                    false, danferl::kTagValor, Alignment::Right);
}

// Fills the fields laid out by the constructor. It needs fpEvento, which Criar sets, while the
// manifest and the component may be null. Visibility is set in both directions, so preparing the
// same form again does not keep the state of the previous run.
void TfrmMDFeDAEventoRLRetrato::RLMDFeEventoBeforePrint()
{
    vxreport::Report &r = RLMDFeEvento.Relatorio;
    const TInfEvento &ev = fpEvento->InfEvento;
    const TRetInfEvento &ret = fpEvento->RetInfEvento;
    r.title = QStringLiteral("Evento: ") + danferl::NumeroFormatado(ev.nSeqEvento);
    // Criar has applied the margins once already; this second time takes them as they stand when
    // the report is prepared.
    if (fpDAMDFe)
        TDFeReportFortes::AjustarMargem(r, *fpDAMDFe);

    // A name that matches no label is passed over without an error, so a box renamed in the layout
    // but not here stays blank.
    auto valor = [&r](const char *nome, const QString &texto) {
        if (auto *l = r.find<Label>(QString::fromLatin1(nome)))
            l->caption = texto;
    };

    const QString tipo = ev.TipoEvento();
    const TTextosEvento textos = TextosEvento(tipo);
    valor("rllLinha1", textos.titulo1);
    valor("rllLinha2", textos.titulo2);
    valor("rllLinha3", textos.titulo3);

    // The manifest's identification and issuer, only when it is known.
    rlb_02_Documento->visible = fpMDFe != nullptr;
    rlb_03_Emitente->visible = fpMDFe != nullptr;
    if (fpMDFe) {
        const TIde &ide = fpMDFe->Ide;
        valor("rllModelo", ide.mod);
        valor("rllSerie", QString::number(ide.serie));
        valor("rllNumMDFe", danferl::NumeroFormatado(ide.nMDF));
        valor("rllEmissao", eventoDataHora(ide.dhEmi));
        // Drops the letters of the identifier, so "MDFe" followed by 44 digits leaves the 44. The
        // bars and the readable key both start from this one value and cannot disagree.
        const QString chave = dfeutil::SomenteDigitos(fpMDFe->infMDFe.Id);
        valor("rllChave", FormatarChaveAcesso(chave));
        // Used without the check that valor makes, so it relies on CriarDocumento having added the
        // barcode under exactly this name.
        auto *barras = r.find<vxreport::Barcode>(QStringLiteral("rlbCodigoBarras"));
        barras->caption = chave;
        barras->visible = !chave.isEmpty();
        if (!chave.isEmpty()) {
            // The width has to be known before the code can be centred in the frame: a code 200
            // wide gets left = 370 + (372 - 200) / 2 = 456. Without a key there is nothing to
            // measure and the barcode stays hidden.
            barras->width = barras->codeWidth(chave);
            barras->left = 370 + (kEventoLargura - 370 - barras->width) / 2;
        }

        const Temit &e = fpMDFe->Emit;
        valor("rllRazaoEmitente", e.xNome);
        valor("rllCNPJEmitente", danferl::DocumentoFormatado(e.CNPJCPF));
        valor("rllEnderecoEmitente", e.enderEmit.xLgr + QStringLiteral(", ") + e.enderEmit.nro);
        valor("rllBairroEmitente", e.enderEmit.xBairro);
        valor("rllCEPEmitente", danferl::CEPFormatado(e.enderEmit.CEP));
        valor("rllMunEmitente", e.enderEmit.xMun + QStringLiteral(" - ") + e.enderEmit.UF);
        valor("rllFoneEmitente", danferl::FoneFormatado(e.enderEmit.fone));
        valor("rllInscEstEmitente", e.IE);
    }

    // The event and the authority's answer.
    valor("rllTituloEvento", textos.evento);
    valor("rllOrgao", QString::number(ev.cOrgao()));
    // One flag drives the environment box, the test message and part of the description band's
    // visibility; any other environment value prints as "PRODUÇÃO".
    const bool homologacao = ev.tpAmb == taHomologacao;
    valor("rllTipoAmbiente",
          homologacao ? QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL") : QStringLiteral("PRODUÇÃO"));
    valor("rllEmissaoEvento", eventoDataHora(ev.dhEvento));
    valor("rllTipoEvento", tipo);
    valor("rllDescricaoEvento", ev.DescEvento());
    valor("rllSequenciaEvento", QString::number(ev.nSeqEvento));
    // Status and reason share one box: status 135 with the reason "Evento registrado" prints as
    // "135 - Evento registrado".
    valor("rllStatus", QString::number(ret.cStat) + QStringLiteral(" - ") + ret.xMotivo);
    // eventoDataHora gives an empty text when there is no registration date, so the box then shows
    // just the protocol.
    valor("rllProtocolo", ret.nProt + QLatin1Char(' ') + eventoDataHora(ret.dhRegEvento));

    // The description: the test message in homologation, the lines of the
    // known types.
    const bool conhecido = !textos.titulo1.isEmpty();
    // A known type in production shows only its lines, an unknown one in homologation only the
    // test message, and an unknown one in production drops the whole band.
    rlb_06_Descricao->visible = conhecido || homologacao;
    r.find<Label>(QStringLiteral("rllMsgTeste"))->visible = homologacao;
    auto *descricao = r.find<vxreport::Memo>(QStringLiteral("rlmDescricao"));
    descricao->visible = conhecido;
    descricao->lines = Descricao(*fpEvento);

    QString sistema;
    if (fpDAMDFe)
        sistema = fpDAMDFe->Sistema + QStringLiteral(" - ") + fpDAMDFe->Usuario;
    // Written even when there is no component, in which case the text is empty; otherwise it reads
    // as system, dash, user.
    valor("rllSistema", sistema);
}

} // namespace mdfe
