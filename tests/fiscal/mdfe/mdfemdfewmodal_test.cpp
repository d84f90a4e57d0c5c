// The modal groups of the manifest writer: each modal cut out of the
// manifest and checked against its own official schema, the road modal of
// both layouts against golden files, the payment group shared with the
// payment events, and the edge cases of every modal in one table.
#include "mdfeinfpagw.h"
#include "mdfemdfew.h"
#include "mdfemodelo.h"
#include "mdfew_fixture.h"
#include "tests/fiscal/support/esquema_xml.h"
#include "tests/support/esperados.h"

#include <gtest/gtest.h>

using esquemateste::errosDeEsquema;
using namespace mdfe;
using namespace mdfeteste;

namespace {

// Shared by modalIsolado and by the hand-built event below, so both give their root the same
// namespace that the writer's own constant holds.
const QString kNs = QString::fromUtf16(kNamespaceMDFe);

// The modal's element as the component validates it: taken from inside
// infModal, given the manifest's namespace as its default namespace and an
// XML declaration. Empty when the output has no infModal.
QString modalIsolado(const QString &xml)
{
    // The text stops right after the opening quote, so the search finds infModal for layout 1.00
    // and 3.00 alike.
    const QString abre = u("<infModal versaoModal=\"");
    const qsizetype a = xml.indexOf(abre);
    const qsizetype b = xml.indexOf(u("</infModal>"));
    // indexOf gives -1 when a tag is absent. Without this check the cut below would start from a
    // meaningless position and return some other part of the manifest as the modal.
    if (a < 0 || b < 0)
        return QString();
    // The search for '>' starts at infModal itself, so it lands on the end of that start tag and
    // not on an earlier element's; the +1 steps past it. The length b - inicio then leaves the
    // closing infModal tag out.
    const qsizetype inicio = xml.indexOf(QLatin1Char('>'), a) + 1;
    QString modal = xml.mid(inicio, b - inicio);
    // The first '>' of the cut text ends the modal's own start tag, and the attribute goes in just
    // before it: <rodo> becomes <rodo xmlns="...">. This relies on the modal having a start tag
    // with no slash, since in <rodo/> the text would land after the slash.
    const qsizetype fimDoNome = modal.indexOf(QLatin1Char('>'));
    modal.insert(fimDoNome, u(" xmlns=\"") + kNs + u("\""));
    return u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + modal;
}

// Runs the whole manifest writer on m and hands back just the modal. The writer's verdict and its
// alerts come back through resultado and alertasTexto, so a test can check them apart from the
// XML. An empty return means that no infModal was found in the output.
QString gerarModal(TMDFe &m, TVersaoMDFe versao, bool &resultado, QString &alertasTexto)
{
    TMDFeW w(m);
    configurar(w);
    // Set after configurar, so the layout asked for by the caller is the one in force when
    // GerarXml runs.
    w.VersaoDF = versao;
    resultado = w.GerarXml();
    // Read after GerarXml, once the run has had its chance to raise alerts.
    alertasTexto = alertas(w);
    return modalIsolado(w.Gerador.ArquivoFormatoXML);
}

// Every modal of a complete manifest of layout 3.00 raises no alert and
// passes its own schema; the rail one carries its release time with the
// state's offset.
TEST(MDFeWModal, CadaModalPassaNoSeuEsquema)
{
    // One row per modal. The text in inicio includes " xmlns=", which modalIsolado inserts, so a
    // match shows both that the right modal element was written and that it was cut out and given
    // its namespace.
    struct Caso
    {
        TModalMDFe modal;
        const char *esquema;
        const char *inicio;
    };
    const Caso casos[] = {
        {moRodoviario, "schemas/mdfe/mdfeModalRodoviario_v3.00.xsd", "<rodo xmlns="},
        {moAereo, "schemas/mdfe/mdfeModalAereo_v3.00.xsd", "<aereo xmlns="},
        {moAquaviario, "schemas/mdfe/mdfeModalAquaviario_v3.00.xsd", "<aquav xmlns="},
        {moFerroviario, "schemas/mdfe/mdfeModalFerroviario_v3.00.xsd", "<ferrov xmlns="},
    };
    Fuso fuso;
    for (const Caso &c : casos) {
        // A failure inside the loop then names the schema of the row it came from; the assertions
        // themselves are the same for all four rows.
        SCOPED_TRACE(c.esquema);
        // A fresh manifest for each row, so nothing set for one modal reaches the next.
        TMDFe m;
        preencher(m);
        m.Ide.modal = c.modal;
        bool ok = false;
        QString avisos;
        const QString modal = gerarModal(m, ve300, ok, avisos);
        EXPECT_TRUE(ok) << avisos.toStdString();
        // An ASSERT where the line above has an EXPECT: with an empty or wrong element the schema
        // errors below would say nothing useful. It leaves the whole test, so the rows after the
        // failing one do not run.
        ASSERT_TRUE(modal.contains(u(c.inicio))) << modal.toStdString();
        const QString erros = errosDeEsquema(modal, u(c.esquema));
        EXPECT_TRUE(erros.isEmpty()) << erros.toStdString() << "\n" << modal.toStdString();
        // The offset needs its own check by text, as the schema pass above does not tell which
        // time was written. The value 09:15 with -03:00 is also what the layout 3.00 rail case in
        // the table expects.
        if (c.modal == moFerroviario) {
            EXPECT_TRUE(modal.contains(u("<xPref>PRF01</xPref><dhTrem>2024-12-10T09:15:00-03:00</dhTrem>")));
        }
    }
}

// A modal that breaks its schema is reported with the element's name.
TEST(MDFeWModal, FalhaDeEsquemaNomeiaOElemento)
{
    Fuso fuso;
    TMDFe m;
    preencher(m);
    m.rodo.veicTracao.tpRod = trod00; // "00" is no wheel type of the schema
    bool ok = false;
    QString avisos;
    // ok and avisos are filled because gerarModal needs them, but they are not asserted: the
    // verdict of this test comes from the schema errors alone.
    const QString modal = gerarModal(m, ve300, ok, avisos);
    const QString erros = errosDeEsquema(modal, u("schemas/mdfe/mdfeModalRodoviario_v3.00.xsd"));
    // Looks just for the element's name, not for the full message, so the wording of the schema
    // validator can change without breaking the test.
    EXPECT_TRUE(erros.contains(u("tpRod"))) << erros.toStdString();
}

// The road modal with every part in layout 3.00, and the road modal of
// layout 1.00 (RNTRC and CIOT directly under rodo, the vouchers after the
// trailers, no seals), byte for byte.
TEST(MDFeWModal, RodoviarioNosDoisLeiautes)
{
    Fuso fuso;
    {
        TMDFe m;
        preencher(m);
        bool ok = false;
        QString avisos;
        const QString modal = gerarModal(m, ve300, ok, avisos);
        EXPECT_TRUE(ok) << avisos.toStdString();
        // The golden text is compared with what modalIsolado returns, so it includes the XML
        // declaration and the inserted namespace. A change in that helper changes what both golden
        // files must contain, even when the writer stays the same.
        const QString dif = teste::ConferirEsperado(u("mdfe/mdfew_modal_rodo_v300.xml"), modal.toUtf8());
        EXPECT_TRUE(dif.isEmpty()) << dif.toStdString();
    }
    {
        TMDFe m;
        preencher(m);
        // Layout 1.00 reads these fields from rodo itself, while layout 3.00 has its own RNTRC and
        // vouchers inside infANTT. They are filled here by hand so that the 1.00 output has
        // something to show in those places.
        Trodo &r = m.rodo;
        r.RNTRC = u("8765-4321");
        r.CIOT = u("123456789012");
        TdispCollectionItem *d = r.valePed.disp.New();
        d->CNPJForn = u("11444777000161");
        d->CNPJPg = u("11222333000181");
        d->nCompra = u("555");
        d->vValePed = 10; // not part of layout 1.00
        bool ok = false;
        QString avisos;
        const QString modal = gerarModal(m, ve100, ok, avisos);
        EXPECT_TRUE(ok) << avisos.toStdString();
        const QString dif = teste::ConferirEsperado(u("mdfe/mdfew_modal_rodo_v100.xml"), modal.toUtf8());
        EXPECT_TRUE(dif.isEmpty()) << dif.toStdString();
    }
}

// The payment group is the same routine in the manifest and in the payment
// events; only the manifest's carries indAltoDesemp. The event's form
// passes the payment event's schema.
TEST(MDFeWModal, PagamentoDoManifestoEDoEvento)
{
    // Filling the road part is enough, because GerarInfPag takes one payment and a generator and
    // needs neither the manifest writer nor the rest of the manifest.
    TMDFe m;
    preencherRodo(m.rodo);
    // A reference into the list held by m, so m must outlive both calls. Both forms are made from
    // this same item, which is why any difference in the output comes from the last argument.
    const TinfPagCollectionItem &pag = *m.rodo.infANTT.infPag.Items(0);

    // One generator for each form keeps their texts and alert lists apart; with a shared one the
    // comparison below would not be possible.
    TGerador manifesto;
    GerarInfPag(manifesto, pag, dipManifesto);
    TGerador evento;
    GerarInfPag(evento, pag, dipEvento);
    EXPECT_TRUE(manifesto.ListaDeAlertas.isEmpty()) << manifesto.ListaDeAlertas.join(u("\n")).toStdString();
    EXPECT_TRUE(evento.ListaDeAlertas.isEmpty()) << evento.ListaDeAlertas.join(u("\n")).toStdString();

    const QString comIndicador = manifesto.ArquivoFormatoXML;
    // This comes before the comparison for a reason: it proves that the indicator is present and
    // stands between vContrato and indPag. Were it missing from both forms, the removal below
    // would do nothing and the two texts could still be equal.
    EXPECT_TRUE(
        comIndicador.contains(u("<vContrato>2000.00</vContrato><indAltoDesemp>1</indAltoDesemp><indPag>1"
                                "</indPag>")));
    // Works on a copy, and QString::remove takes out every occurrence. Equality afterwards means
    // that the event's form differs from the manifest's by this one element and by nothing else,
    // order and values included.
    QString semIndicador = comIndicador;
    semIndicador.remove(u("<indAltoDesemp>1</indAltoDesemp>"));
    EXPECT_EQ(evento.ArquivoFormatoXML, semIndicador);

    // The schema describes a complete event, so the payment needs the elements around it. These
    // are fixed text; the payment group is the one part that comes from the routine under test.
    const QString ev =
        u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><evPagtoOperMDFe xmlns=\"") + kNs +
        u("\"><descEvento>Pagamento Operacao MDF-e</descEvento><nProt>935240000000002</nProt>"
          "<infViagens><qtdViagens>00001</qtdViagens><nroViagem>00001</nroViagem></infViagens>") +
        evento.ArquivoFormatoXML + u("</evPagtoOperMDFe>");
    const QString erros = errosDeEsquema(ev, u("schemas/mdfe/evPagtoOperMDFe_v3.00.xsd"));
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString() << "\n" << ev.toStdString();
}

// No RNTRC and every list of the regulatory group empty.
void esvaziar(TinfANTT &a)
{
    // The fuel category in valePed.categCombVeic is not touched. The fixture sets it (the voucher
    // case below finds 02 with no adjustment), so the empty infANTT case also shows that a
    // category alone does not open the group.
    a.RNTRC.clear();
    a.infCIOT.Clear();
    a.infContratante.Clear();
    a.valePed.disp.Clear();
    a.infPag.Clear();
}

// Gives the item itself, not a copy, so an assignment through the result changes the manifest
// about to be written. The index is not checked here; the cases use 0 and 1, the two payments of
// the fixture.
TinfPagCollectionItem &pagamento(TMDFe &m, int i)
{
    return *m.rodo.infANTT.infPag.Items(i);
}

// The part common to the limit alerts. A case adds the limit and a full stop, as in kMaximo + "3."
// for the trailers, so the expected text is matched up to its end.
const QString kMaximo = u("Número de ocorrências maior que o máximo permitido - Máximo ");

// Each row changes a filled manifest, or the writer's settings, in one respect and then lists what
// must be in the output, what must not, the alerts and the element counts. A row with an empty
// ajustar checks the fixture as it stands.
TEST(MDFeWModal, CasosDeBorda)
{
    // Designated initialisers must follow the order in which CasoBorda declares its fields, and
    // fields left out take their defaults. A new row has to keep the order seen here: nome,
    // ajustar, contem, naoContem, alertas, resultado, contagens, totalDeAlertas.
    const std::vector<CasoBorda> casos = {
        {.nome = "infANTT vazio nao e escrito",
         .ajustar = [](TMDFe &m, TMDFeW &) { esvaziar(m.rodo.infANTT); },
         .contem = {u("<infModal versaoModal=\"3.00\"><rodo><veicTracao><cInt>V01</cInt>")},
         .naoContem = {u("<infANTT")}},
        {.nome = "so o RNTRC abre infANTT",
         .ajustar =
             [](TMDFe &m, TMDFeW &) {
                 // Must come before the assignment below, because esvaziar clears RNTRC too.
                 esvaziar(m.rodo.infANTT);
                 m.rodo.infANTT.RNTRC = u("12345678");
             },
         .contem = {u("<rodo><infANTT><RNTRC>12345678</RNTRC></infANTT><veicTracao>")}},
        {.nome = "pagador do vale com 14 e 11 caracteres; tipo e categoria",
         .ajustar = [](TMDFe &, TMDFeW &) {},
         .contem = {u(
             "<valePed><disp><CNPJForn>11444777000161</CNPJForn><CNPJPg>11222333000181</CNPJPg>"
             "<nCompra>123456</nCompra><vValePed>150.50</vValePed><tpValePed>01</tpValePed></disp>"
             "<disp><CNPJForn>11222333000181</CNPJForn><CPFPg>52998224725</CPFPg><nCompra>987</nCompra>"
             "<vValePed>80.00</vValePed></disp><categCombVeic>02</categCombVeic></valePed>")}},
        {.nome = "pagador do vale vazio e sem categoria",
         .ajustar =
             [](TMDFe &m, TMDFeW &) {
                 // Only the first voucher loses its payer. The second keeps its 11-character one,
                 // hence the counts of 0 for CNPJPg and 1 for CPFPg: an empty payer gives neither
                 // element.
                 m.rodo.infANTT.valePed.disp.Items(0)->CNPJPg.clear();
                 // With no category, valePed must close right after the last disp, which the
                 // second expected text checks.
                 m.rodo.infANTT.valePed.categCombVeic = cvNenhum;
             },
         .contem = {u("<disp><CNPJForn>11444777000161</CNPJForn><nCompra>123456</nCompra>"),
                    u("<vValePed>80.00</vValePed></disp></valePed><infContratante>")},
         .contagens = {{u("<CNPJPg>"), 0}, {u("<CPFPg>"), 1}}},
        {.nome = "contratante estrangeiro",
         .ajustar = [](TMDFe &m,
                       TMDFeW &) { m.rodo.infANTT.infContratante.Items(0)->idEstrangeiro = u("PASS12345"); },
         .contem = {u("<infContratante><xNome>CLIENTE CONTRATANTE LTDA</xNome><idEstrangeiro>PASS12345"
                      "</idEstrangeiro><infContrato><NroContrato>CT-2024-01</NroContrato>"
                      "<vContratoGlobal>5000.00</vContratoGlobal></infContrato></infContratante>")}},
        {.nome = "contrato sem valor ou sem numero nao e escrito",
         .ajustar =
             [](TMDFe &m, TMDFeW &) {
                 // The two contractors cover the two halves of the rule. The first keeps its
                 // number CT-2024-01 but has value 0; the second gets the value 100 but has no
                 // number. Neither may write infContrato, so the tag must be absent from the whole
                 // output.
                 m.rodo.infANTT.infContratante.Items(0)->infContrato.vContratoGlobal = 0;
                 TinfContrato &k = m.rodo.infANTT.infContratante.Items(1)->infContrato;
                 k.vContratoGlobal = 100;
             },
         .contem = {u("<infContratante><xNome>CLIENTE CONTRATANTE LTDA</xNome><CNPJ>11444777000161</CNPJ>"
                      "</infContratante><infContratante><xNome>JOSE &lt;CONTRATANTE&gt;</xNome>"
                      "<CPF>52998224725</CPF></infContratante><infPag>")},
         .naoContem = {u("<infContrato>")}},
        {.nome = "pagamento a vista nao escreve parcelas",
         .ajustar = [](TMDFe &m, TMDFeW &) { pagamento(m, 0).indPag = ipmVista; },
         .contem = {u("<indPag>0</indPag><vAdiant>500.00</vAdiant><indAntecipaAdiant>1</indAntecipaAdiant>"
                      "<tpAntecip>1</tpAntecip><infBanc>")},
         .naoContem = {u("<infPrazo>")}},
        {.nome = "parcela 7 a prazo escrita com tres digitos",
         .ajustar = [](TMDFe &m, TMDFeW &) { pagamento(m, 0).infPrazo.Items(1)->nParcela = 7; },
         .contem = {u("<infPrazo><nParcela>001</nParcela><dVenc>2024-12-20</dVenc><vParcela>750.00</vParcela>"
                      "</infPrazo><infPrazo><nParcela>007</nParcela><dVenc>2025-01-20</dVenc>")}},
        {.nome = "PIX vence os dados bancarios e a instituicao; instituicao vence o banco",
         .ajustar =
             [](TMDFe &m, TMDFeW &) {
                 // The first payment already has a PIX key in the fixture, so the bank, branch and
                 // institution set here are the losers. The second has bank 001 and branch 1234,
                 // which the institution must displace. Both payments have to change for codBanco
                 // to be absent from the whole output.
                 TinfBanc &b = pagamento(m, 0).infBanc;
                 b.codBanco = u("237");
                 b.codAgencia = u("0001");
                 b.CNPJIPEF = u("11444777000161");
                 pagamento(m, 1).infBanc.CNPJIPEF = u("11222333000181");
             },
         .contem = {u("<infBanc><PIX>financeiro@example.com</PIX></infBanc></infPag>"),
                    u("<infBanc><CNPJIPEF>11222333000181</CNPJIPEF></infBanc></infPag></infANTT>")},
         .naoContem = {u("<codBanco>"), u("<codAgencia>")}},
        {.nome = "pagamento a conta com alto desempenho so quando indicado",
         .ajustar = [](TMDFe &, TMDFeW &) {},
         .contem = {u(
             "<infPag><xNome>MOTORISTA AUTONOMO</xNome><CPF>52998224725</CPF><Comp><tpComp>03</tpComp>"
             "<vComp>30.00</vComp></Comp><vContrato>300.00</vContrato><indPag>0</indPag><infBanc>"
             "<codBanco>001</codBanco><codAgencia>1234</codAgencia></infBanc></infPag>")},
         .contagens = {{u("<indAltoDesemp>"), 1}}},
        {.nome = "IE do proprietario: com pontos, ISENTO e vazia",
         .ajustar = [](TMDFe &, TMDFeW &) {},
         .contem =
             {u("<xNome>LOCADORA DE VEICULOS &amp; CIA</xNome><IE>123456789012</IE><UF>SP</UF>"),
              u("<xNome>JOSE PROPRIETARIO</xNome><IE>ISENTO</IE><UF>MG</UF><tpProp>0</tpProp></prop>")}},
        {.nome = "IE vazia e elemento vazio sem alerta",
         .ajustar = [](TMDFe &m, TMDFeW &) { m.rodo.veicTracao.prop.IE.clear(); },
         .contem = {u(
             "<xNome>LOCADORA DE VEICULOS &amp; CIA</xNome><IE/><UF>SP</UF><tpProp>1</tpProp></prop>")},
         .totalDeAlertas = 0},
        {.nome = "quatro reboques todos escritos com um alerta",
         .ajustar =
             [](TMDFe &m, TMDFeW &) {
                 // The fixture has three trailers, exactly the limit, so this one is the first
                 // above it. The writer still writes all four; the excess shows in the alert and
                 // in the false result, not in a shortened list.
                 TveicReboqueCollectionItem *t = m.rodo.veicReboque.New();
                 t->placa = u("REB4D44");
                 t->tara = 4000;
                 t->capKG = 10000;
             },
         .contem = {u("<placa>REB4D44</placa>")},
         .alertas = {u("ID:#15/veicReboque() - ") + kMaximo + u("3.")},
         .resultado = false,
         .contagens = {{u("<veicReboque>"), 4}},
         .totalDeAlertas = 1},
        {.nome = "onze condutores todos escritos com um alerta",
         .ajustar =
             [](TMDFe &m, TMDFeW &) {
                 // Eight more on top of the fixture's three give 11, one above the limit of 10.
                 // One alert is expected for the list as a whole.
                 for (int i = 0; i < 8; ++i) {
                     TcondutorCollectionItem *k = m.rodo.veicTracao.condutor.New();
                     k->xNome = u("AJUDANTE");
                     k->CPF = u("52998224725");
                 }
             },
         .alertas = {u("ID:#18/condutor() - ") + kMaximo + u("10.")},
         .resultado = false,
         .contagens = {{u("<condutor>"), 11}},
         .totalDeAlertas = 1},
        {.nome = "UF invalida do proprietario e dos veiculos; UF vazia do veiculo sem alerta",
         .ajustar =
             [](TMDFe &m, TMDFeW &) {
                 // Four invalid states, two of owners and two of vehicles, each with an alert
                 // number of its own so that a missed check can be told from the others. The
                 // invalid text is still written, as the XX and ZZ below show.
                 m.rodo.veicTracao.prop.UF = u("XX");
                 m.rodo.veicTracao.UF = u("ZZ");
                 m.rodo.veicReboque.Items(0)->prop.UF = u("YY");
                 m.rodo.veicReboque.Items(1)->UF = u("WW");
                 // An empty state on a vehicle is left out without an alert. That keeps the total
                 // at 4 although five states were changed.
                 m.rodo.veicReboque.Items(2)->UF.clear();
             },
         .contem = {u("<IE>123456789012</IE><UF>XX</UF>"), u("<tpCar>02</tpCar><UF>ZZ</UF></veicTracao>"),
                    u("<placa>REB3C33</placa><tara>5000</tara><capKG>20000</capKG><tpCar>01</tpCar>"
                      "</veicReboque>")},
         .alertas = {u("ID:#16/UF(Sigla da UF) - Conteúdo inválido."),
                     u("ID:#23/UF(Sigla da UF) - Conteúdo inválido."),
                     u("ID:#36/UF(Sigla da UF) - Conteúdo inválido."),
                     u("ID:#39/UF(Sigla da UF) - Conteúdo inválido.")},
         .resultado = false,
         .totalDeAlertas = 4},
        {.nome = "proprietario sem documento RNTRC e nome nao e escrito",
         .ajustar =
             [](TMDFe &m, TMDFeW &) {
                 // The owner's state and registration stay filled, so the case shows that those do
                 // not open the group once document, RNTRC and name are all empty. The one prop
                 // still counted belongs to a trailer.
                 Tprop &p = m.rodo.veicTracao.prop;
                 p.CNPJCPF.clear();
                 p.RNTRC.clear();
                 p.xNome.clear();
             },
         .contem = {u("<capM3>60</capM3><condutor>")},
         .contagens = {{u("<prop>"), 1}}},
        {.nome = "textos de condutores, donos e contratantes escapados",
         .ajustar = [](TMDFe &, TMDFeW &) {},
         .contem = {u("<condutor><xNome>MARIA &lt;SOUZA&gt;</xNome><CPF>11144477735</CPF></condutor>"),
                    u("<xNome>PEDRO &amp; FILHO</xNome>"), u("<xNome>TRANSPORTES SILVA &amp; FILHOS</xNome>"),
                    u("<xNome>JOSE &lt;CONTRATANTE&gt;</xNome>")},
         .naoContem = {u("MARIA <SOUZA>"), u("PEDRO & FILHO")}},
        {.nome = "rodoviario 1.00",
         .ajustar =
             [](TMDFe &m, TMDFeW &w) {
                 // The layout is a setting of the writer, not of the manifest, which is why this
                 // row uses the second argument. The 3.00 data in infANTT stays filled and must be
                 // ignored.
                 w.VersaoDF = ve100;
                 m.rodo.RNTRC = u("87654321");
                 m.rodo.CIOT = u("123456789012");
                 // A voucher with a supplier and nothing else. The fixture's infANTT vouchers
                 // include a CPFPg, so the absence of that tag shows that layout 1.00 does not
                 // take its vouchers from there.
                 m.rodo.valePed.disp.New()->CNPJForn = u("11444777000161");
             },
         .contem = {u("<infModal versaoModal=\"1.00\"><rodo><RNTRC>87654321</RNTRC><CIOT>123456789012</CIOT>"
                      "<veicTracao>"),
                    u("</veicReboque><valePed><disp><CNPJForn>11444777000161</CNPJForn></disp></valePed>"
                      "<codAgPorto>AG123</codAgPorto></rodo>")},
         .naoContem = {u("<infANTT>"), u("<lacRodo>"), u("<CPFPg>"), u("<vValePed>")}},
        {.nome = "aereo",
         .ajustar = [](TMDFe &m, TMDFeW &) { m.Ide.modal = moAereo; },
         .contem = {u(
             "<infModal versaoModal=\"3.00\"><aereo><nac>PR</nac><matr>ABCD</matr><nVoo>AB1234</nVoo>"
             "<cAerEmb>SBGR</cAerEmb><cAerDes>SBCF</cAerDes><dVoo>2024-12-11</dVoo></aereo></infModal>")}},
        {.nome = "aquaviario 3.00",
         .ajustar = [](TMDFe &m, TMDFeW &) { m.Ide.modal = moAquaviario; },
         .contem = {u("<aquav><irin>PP1234</irin><tpEmb>01</tpEmb>"),
                    u("<cPrtDest>BRRIG</cPrtDest><prtTrans>PORTO DE ITAJAI</prtTrans><tpNav>1</tpNav>"
                      "<infTermCarreg>"),
                    u("<infEmbComb><cEmbComb>EC01</cEmbComb><xBalsa>BALSA 1</xBalsa></infEmbComb>"),
                    u("<infUnidTranspVazia><idUnidTranspVazia>ABC1234</idUnidTranspVazia>"
                      "<tpUnidTranspVazia>2</tpUnidTranspVazia></infUnidTranspVazia>"
                      "<MMSI>710000123</MMSI></aquav>")},
         .naoContem = {u("<CNPJAgeNav>")}},
        {.nome = "aquaviario 1.00",
         .ajustar =
             [](TMDFe &m, TMDFeW &w) {
                 // The same data as in the row above with the older layout: the agent's CNPJ takes
                 // the place of irin, and the fields that belong to 3.00 must vanish even though
                 // the fixture fills them.
                 m.Ide.modal = moAquaviario;
                 w.VersaoDF = ve100;
             },
         .contem = {u("<aquav><CNPJAgeNav>11444777000161</CNPJAgeNav><tpEmb>01</tpEmb>"),
                    u("<cPrtDest>BRRIG</cPrtDest><infTermCarreg>"),
                    u("<infEmbComb><cEmbComb>EC01</cEmbComb></infEmbComb><infUnidCargaVazia>"
                      "<idUnidCargaVazia>CONT1234567</idUnidCargaVazia><tpUnidCargaVazia>1</tpUnidCargaVazia>"
                      "</infUnidCargaVazia></aquav>")},
         .naoContem = {u("<irin>"), u("<prtTrans>"), u("<tpNav>"), u("<xBalsa>"), u("<infUnidTranspVazia>"),
                       u("<MMSI>")}},
        {.nome = "listas do aquaviario acima do limite",
         .ajustar =
             [](TMDFe &m, TMDFeW &) {
                 m.Ide.modal = moAquaviario;
                 Taquav &a = m.aquav;
                 // Copies of the fixture's single terminal of each kind: 1 + 5 = 6, one above the
                 // limit of 5.
                 for (int i = 0; i < 5; ++i) {
                     *a.infTermCarreg.New() = *a.infTermCarreg.Items(0);
                     *a.infTermDescarreg.New() = *a.infTermDescarreg.Items(0);
                 }
                 // In the same way 1 + 30 = 31 convoy vessels, one above the limit of 30. Three
                 // lists over their limits give three alerts, and every item is still written.
                 for (int i = 0; i < 30; ++i)
                     *a.infEmbComb.New() = *a.infEmbComb.Items(0);
             },
         .alertas = {u("ID:#12/infTermCarreg() - ") + kMaximo + u("5."),
                     u("ID:#14/infTermDescarreg() - ") + kMaximo + u("5."),
                     u("ID:#16/infEmbComb() - ") + kMaximo + u("30.")},
         .resultado = false,
         .contagens = {{u("<infTermCarreg>"), 6}, {u("<infTermDescarreg>"), 6}, {u("<infEmbComb>"), 31}},
         .totalDeAlertas = 3},
        {.nome = "ferroviario 3.00",
         .ajustar = [](TMDFe &m, TMDFeW &) { m.Ide.modal = moFerroviario; },
         .contem = {u("<ferrov><trem><xPref>PRF01</xPref><dhTrem>2024-12-10T09:15:00-03:00</dhTrem><xOri>SPO"
                      "</xOri><xDest>BHZ</xDest><qVag>2</qVag></trem><vag><pesoBC>50.500</pesoBC>"
                      "<pesoR>52.250</pesoR><tpVag>HFE</tpVag><serie>ABC</serie><nVag>1234561</nVag>"
                      "<nSeq>1</nSeq><TU>60.000</TU></vag><vag>")}},
        {.nome = "ferroviario 1.00 sem pesos nem tipo de vagao",
         .ajustar =
             [](TMDFe &m, TMDFeW &w) {
                 m.Ide.modal = moFerroviario;
                 // Layout 1.00 writes the release time without an offset, 2024-12-10T09:15:00,
                 // where 3.00 adds -03:00 to the same moment.
                 w.VersaoDF = ve100;
             },
         .contem = {u("<trem><xPref>PRF01</xPref><dhTrem>2024-12-10T09:15:00</dhTrem><xOri>SPO</xOri>"),
                    u("<vag><serie>ABC</serie><nVag>1234561</nVag><nSeq>1</nSeq><TU>60.000</TU></vag>")},
         .naoContem = {u("<pesoBC>"), u("<pesoR>"), u("<tpVag>")}},
        {.nome = "trem sem hora de liberacao em 3.00",
         .ajustar =
             [](TMDFe &m, TMDFeW &) {
                 m.Ide.modal = moFerroviario;
                 // A default QDateTime is invalid, which stands for no release time. The element
                 // must be left out altogether, with xOri following xPref directly.
                 m.ferrov.dhTrem = QDateTime();
             },
         .contem = {u("<trem><xPref>PRF01</xPref><xOri>SPO</xOri>")},
         .naoContem = {u("<dhTrem>")}},
        {.nome = "trem com a data zero em 1.00",
         .ajustar =
             [](TMDFe &m, TMDFeW &w) {
                 m.Ide.modal = moFerroviario;
                 // Unlike the row above, this is a valid QDateTime: midnight of 30 December 1899,
                 // day zero of the OLE and Delphi date types. The writer must treat it as no time
                 // given, so a check with isValid alone would not be enough.
                 m.ferrov.dhTrem = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
                 w.VersaoDF = ve100;
             },
         .contem = {u("<trem><xPref>PRF01</xPref><xOri>SPO</xOri>")},
         .naoContem = {u("<dhTrem>")}},
    };
    // Up to here the table is just data and uncalled lambdas; the manifests are adjusted, written
    // and compared inside this call.
    conferirCasos(casos);
}

} // namespace
