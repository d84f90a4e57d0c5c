// Manifest events: every type written with fixed dates (golden text, signed
// with the test A1 and checked by the xmlsec1 command line, against the
// event schema and each detail against its own schema), the edge cases of
// the identifier, author, date and details, stored events loaded back, and
// the reading of the authority's answers, broken ones included.
#include "assinante_teste.h"
#include "mdfeeventomdfe.h"
#include "mdfew_fixture.h"
#include "radudfessl.h"
#include "radudfeutil.h"
#include "tests/fiscal/support/esquema_xml.h"
#include "tests/support/esperados.h"
#include "tests/support/testutil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace mdfeteste;
using esquemateste::errosDeEsquema;

namespace {

// Ends in 5, while the answers built by resposta end in their sequence number. A test can so tell
// the manifest's protocol in the event from the protocol of an answer.
const QString kNProt = QStringLiteral("935240000012345");

// Apart from the series, issuer and state, the parts of the key are fixed. Tests call this again
// to get the expected key instead of keeping a copy of it.
QString chaveMDFe(int serie = 1, const QString &emitente = QStringLiteral("11222333000181"), int uf = 35)
{
    return GerarChaveAcesso(uf, emitente, serie, QDateTime(QDate(2024, 12, 1), QTime(0, 0)), 123, 1, 20241200,
                            58);
}

// An event of the type with the fields every type shares.
TInfEvento &novoEvento(TEventoMDFe &e, TdfeTpEvento tipo, int seq = 1)
{
    // The reference points into the item that the collection has just created, so the callers go
    // on filling the event in place.
    TInfEvento &ev = e.Evento.New()->InfEvento;
    ev.tpAmb = taHomologacao;
    // Given with punctuation on purpose: the number must come out in the form that the event
    // schema accepts. Without the punctuation it is the default issuer of chaveMDFe.
    ev.CNPJ = u("11.222.333/0001-81");
    ev.chMDFe = chaveMDFe();
    // The date holds no written offset. The offset is added on writing and depends on the state
    // and the version, as the edge cases show.
    ev.dhEvento = QDateTime(QDate(2024, 12, 11), QTime(14, 20, 5));
    // cOrgao is left unset here, so it is taken from the state at the start of the key, 35 by
    // default.
    ev.tpEvento = tipo;
    ev.nSeqEvento = seq;
    ev.detEvento.nProt = kNProt;
    return ev;
}

// Two payments: in instalments to a PIX key, in cash to a bank account
// (its instalments are not written).
void pagamentos(TinfPagCollection &lista)
{
    TinfPagCollectionItem *p = lista.New();
    // The ampersand makes the writer escape the name: it must come out as "TRANSPORTES &amp; CIA".
    p->xNome = u("TRANSPORTES & CIA");
    p->CNPJCPF = u("11444777000161");
    TCompCollectionItem *c = p->Comp.New();
    c->tpComp = tcmValePedagio;
    c->vComp = 150.5;
    c = p->Comp.New();
    c->tpComp = tcmOutros;
    c->vComp = 20;
    c->xComp = u("CARGA E DESCARGA");
    // The amounts agree: an advance of 300 and two instalments of 600 make the contract's 1500.
    p->vContrato = 1500;
    p->indPag = ipmPrazo;
    p->vAdiant = 300;
    p->indAntecipaAdiant = indSim;
    for (int i = 1; i <= 2; ++i) {
        TInfPrazoCollectionItem *q = p->infPrazo.New();
        q->nParcela = i;
        // The counter also serves as the month, so the instalments fall due on 10 January and 10
        // February 2025.
        q->dVenc = QDateTime(QDate(2025, i, 10), QTime(0, 0));
        q->vParcela = 600;
    }
    p->tpAntecip = tanPermite;
    p->infBanc.PIX = u("pagamentos@example.com");

    TinfPagCollectionItem *v = lista.New();
    v->xNome = u("JOAO DA SILVA");
    v->CNPJCPF = u("52998224725");
    c = v->Comp.New();
    c->tpComp = tcmDespesas;
    c->vComp = 80;
    v->vContrato = 80;
    v->indPag = ipmVista;
    // This instalment is there to be left out, because the payment is in cash. Both payments
    // together hold three instalments, and the edge case below expects just two infPrazo groups.
    v->infPrazo.New()->nParcela = 1;
    v->infBanc.codBanco = u("001");
    v->infBanc.codAgencia = u("1234");
}

// One event type with what is needed to build and check it. The schema and the element have
// separate fields because their names can differ: the inclusion of documents uses the schema
// evInclusaoDFeMDFe for the element evIncDFeMDFe. The function montar must add exactly one event,
// since the tests and assinar look at item 0.
struct CasoEvento
{
    const char *nome;
    const char *esquema; // schema of the detail (without "_v3.00.xsd"); empty when it has none
    const char *grupo;   // the detail's element
    std::function<void(TEventoMDFe &)> montar;
};

// The order and the names of the cases are part of the golden text, so moving or renaming one
// changes the expected file. The tests for golden text, signature and reading back all run through
// this list, and a new type added here is covered by the three of them.
std::vector<CasoEvento> casosEvento()
{
    return {
        {"Cancelamento", "evCancMDFe", "evCancMDFe",
         [](TEventoMDFe &e) {
             // Holds the characters that would break the XML if written as they are.
             novoEvento(e, teCancelamento).detEvento.xJust =
                 u("Manifesto emitido com erro: carga <trocada> & veiculo");
         }},
        {"Encerramento", "evEncMDFe", "evEncMDFe",
         [](TEventoMDFe &e) {
             TDetEvento &d = novoEvento(e, teEncerramento).detEvento;
             d.dtEnc = QDateTime(QDate(2024, 12, 11), QTime(0, 0));
             // The place of closing is in another state than the key's 35, so a state copied from
             // the key would show in the golden text.
             d.cUF = 31;
             d.cMun = 3106200;
             d.indEncPorTerceiro = indSim;
         }},
        {"InclusaoCondutor", "evIncCondutorMDFe", "evIncCondutorMDFe",
         [](TEventoMDFe &e) {
             // The one case with a sequence other than 1; its identifier ends in "02".
             TDetEvento &d = novoEvento(e, teInclusaoCondutor, 2).detEvento;
             // An accented letter and an apostrophe, to take text beyond plain ASCII through
             // writing, signing and reading back.
             d.xNome = u("JOSÉ D'ÁVILA");
             d.CPF = u("52998224725");
         }},
        {"InclusaoDFe", "evInclusaoDFeMDFe", "evIncDFeMDFe",
         [](TEventoMDFe &e) {
             TDetEvento &d = novoEvento(e, teEvento110115).detEvento;
             d.cMunCarrega = 3550308;
             d.xMunCarrega = u("SAO PAULO");
             // Two documents for the same town, with keys that differ by the counter, so the group
             // has to repeat.
             for (int i = 1; i <= 2; ++i) {
                 TInfDocCollectionItem *doc = d.infDoc.New();
                 doc->cMunDescarga = 3106200;
                 doc->xMunDescarga = u("BELO HORIZONTE");
                 doc->chNFe = chave(55, i);
             }
         }},
        {"PagamentoOperacao", "evPagtoOperMDFe", "evPagtoOperMDFe",
         [](TEventoMDFe &e) {
             TDetEvento &d = novoEvento(e, teEvento110116).detEvento;
             // The trip numbers are filled in here; the edge case with two payments leaves them
             // out and expects qtdViagens as "00000".
             d.infViagens.qtdViagens = 2;
             d.infViagens.nroViagem = 1;
             pagamentos(d.infPag);
         }},
        {"ConfirmacaoServico", "evConfirmaServMDFe", "evConfirmaServMDFe",
         [](TEventoMDFe &e) { novoEvento(e, teEvento110117); }},
        {"AlteracaoPagamento", "evAlteracaoPagtoServMDFe", "evAlteracaoPagtoServMDFe",
         [](TEventoMDFe &e) { pagamentos(novoEvento(e, teEvento110118).detEvento.infPag); }},
    };
}

// The detail's group alone, in the manifest's namespace.
QString detalhe(const QString &xml, const char *grupo)
{
    const QString abre = u("<") + u(grupo);
    // Looks for the opening tag closed at once by its bracket, so it finds the group only while
    // the writer gives it no attributes.
    const qsizetype p = xml.indexOf(abre + u(">"));
    const QString fecha = u("</") + u(grupo) + u(">");
    const qsizetype q = xml.indexOf(fecha, p);
    if (p < 0 || q < 0)
        return QString();
    // The length counts the closing tag too: from the start of the opening tag to the end of the
    // closing one.
    QString det = xml.mid(p, q + fecha.size() - p);
    // Inside the event the group inherits the namespace from the root. Cut out, it would have none
    // and would not match its schema. The search text lacks the bracket, so its length is the very
    // place where an attribute belongs.
    det.insert(abre.size(), u(" xmlns=\"http://www.portalfiscal.inf.br/mdfe\""));
    return det;
}

// Signs the event as the sender does, keeps the signature in the event and
// writes it again, now with the Signature element.
QString assinar(TEventoMDFe &e, TDFeSSL &ssl)
{
    // The first writing gives the text to be signed. It must come before the signature, which
    // covers this text.
    e.GerarXML();
    TLeitor l;
    l.Arquivo = ssl.Assinar(e.Gerador.ArquivoFormatoXML, u("eventoMDFe"), u("infEvento"));
    // Moves the reader to the Signature element, from which LerXML then takes the fields.
    l.rExtrai(1, u("Signature"));
    e.Evento.Items(0)->signature.LerXML(l);
    // The second writing must repeat infEvento exactly as it was signed. A difference in its
    // content would change the digest, and the check with xmlsec1 would fail.
    e.GerarXML();
    return e.Gerador.ArquivoFormatoXML;
}

// Builds one answer. The reason goes in as it stands, so a caller must pass it already escaped,
// and it must hold no percent sign followed by a digit, which the later arg calls would take for a
// place to fill. The sequence is passed twice, for %1 and %5: with 1 the Id is "ID93524000001" and
// the protocol 935240000012341. The event type is 110112 whatever event the answer is joined to.
QString resposta(int cStat, const char *motivo, int seq)
{
    return u("<infEvento "
             "Id=\"ID9352400000%1\"><tpAmb>2</tpAmb><verAplic>SVRS2024</verAplic><cOrgao>35</cOrgao>"
             "<cStat>%2</cStat><xMotivo>%3</xMotivo><chMDFe>%4</chMDFe><tpEvento>110112</tpEvento>"
             "<xEvento>Encerramento</xEvento><nSeqEvento>%5</nSeqEvento>"
             "<dhRegEvento>2024-12-11T14:21:00-03:00</dhRegEvento><nProt>93524000001234%5</nProt></"
             "infEvento>")
        .arg(seq)
        .arg(cStat)
        .arg(u(motivo))
        .arg(chaveMDFe())
        .arg(seq);
}

} // namespace

// Writes each type unsigned and collects the texts into one golden file, while each detail is also
// checked against its own schema.
TEST(MDFeEvento, CadaTipoDourado)
{
    Fuso fuso;
    QString golden;
    for (const CasoEvento &caso : casosEvento()) {
        SCOPED_TRACE(caso.nome);
        TEventoMDFe e;
        caso.montar(e);
        EXPECT_TRUE(e.GerarXML()) << e.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
        // The heading with the case's name marks which event a difference in the golden file
        // belongs to.
        golden += u("== %1 ==\n").arg(u(caso.nome)) + e.Gerador.ArquivoFormatoXML + u("\n");
        EXPECT_EQ(errosDeEsquema(detalhe(e.Gerador.ArquivoFormatoXML, caso.grupo),
                                 u("schemas/mdfe/%1_v3.00.xsd").arg(u(caso.esquema)))
                      .toStdString(),
                  "");
    }
    // Compared once, after the loop, since a single file holds all the cases.
    const QString diferenca = teste::ConferirEsperado(u("mdfe/eventos_mdfe.txt"), golden.toUtf8());
    EXPECT_TRUE(diferenca.isEmpty()) << diferenca.toStdString();
}

TEST(MDFeEvento, AssinadoVerificadoENoEsquema)
{
    Fuso fuso;
    auto ssl = certteste::assinanteA1();
    for (const CasoEvento &caso : casosEvento()) {
        SCOPED_TRACE(caso.nome);
        TEventoMDFe e;
        caso.montar(e);
        const QString assinado = assinar(e, *ssl);
        // The event has been written twice by now, and neither writing may leave an alert.
        EXPECT_TRUE(e.Gerador.ListaDeAlertas.isEmpty())
            << e.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
        // The reference of the signature must name the Id of the event, or it would cover no
        // element of this text.
        EXPECT_EQ(e.Evento.Items(0)->signature.URI, u("#") + e.Evento.Items(0)->InfEvento.Id);
        // The outside tool checks the signature independently of the code that made it. It is told
        // the element that bears the Id.
        const auto [rc, saida] = xmlsec1Verificar(assinado, "infEvento");
        EXPECT_EQ(rc, 0) << saida.toStdString();
        EXPECT_EQ(errosDeEsquema(assinado, u("schemas/mdfe/eventoMDFe_v3.00.xsd")).toStdString(), "");
        EXPECT_EQ(
            errosDeEsquema(detalhe(assinado, caso.grupo), u("schemas/mdfe/%1_v3.00.xsd").arg(u(caso.esquema)))
                .toStdString(),
            "");

        // Changes one digit inside the signed element. The check must now fail, which proves that
        // the success above was not given to just any text.
        QString alterado = assinado;
        alterado.replace(u("<tpAmb>2</tpAmb>"), u("<tpAmb>1</tpAmb>"));
        EXPECT_NE(xmlsec1Verificar(alterado, "infEvento").first, 0);
    }
}

TEST(MDFeEvento, CasosDeBorda)
{
    // One edge case with the texts its XML must hold or lack, the alerts expected and exact counts
    // of some tags. The defaults let a case give only the first fields it needs. An empty alert
    // list is itself a demand: GerarXML must then return true.
    struct Caso
    {
        const char *nome;
        std::function<void(TEventoMDFe &)> montar;
        QStringList contem = {};
        QStringList naoContem = {};
        QStringList alertas = {};
        std::vector<std::pair<QString, int>> contagens = {};
        int tamanhoId = 0; // when not 0
    };
    // The 44 digits of the key inside the expected identifiers. "ID", six digits of type, the key
    // and two of sequence make 54 characters. From sequence 99 on, the sequence takes three digits
    // and the length is 55: 98 gives "98", but 99 gives "099".
    const QString digitos = chaveMDFe();
    const QString chaveCPF = chaveMDFe(920, u("52998224725"));
    // State 12 has another offset: the same 14:20:05 is written with -05:00, where state 31 gives
    // -03:00.
    const QString chaveAcre = chaveMDFe(1, u("11222333000181"), 12);
    const Caso casos[] = {
        {"sequencia 1",
         [](TEventoMDFe &e) { novoEvento(e, teEvento110117, 1); },
         {u("Id=\"ID110117") + digitos + u("01\"")},
         {},
         {},
         {},
         54},
        {"sequencia 98",
         [](TEventoMDFe &e) { novoEvento(e, teEvento110117, 98); },
         {u("Id=\"ID110117") + digitos + u("98\""), u("<nSeqEvento>98</nSeqEvento>")},
         {},
         {},
         {},
         54},
        {"sequencia 99",
         [](TEventoMDFe &e) { novoEvento(e, teEvento110117, 99); },
         {u("Id=\"ID110117") + digitos + u("099\"")},
         {},
         {},
         {},
         55},
        {"sequencia 120",
         [](TEventoMDFe &e) { novoEvento(e, teEvento110117, 120); },
         {u("Id=\"ID110117") + digitos + u("120\""), u("<nSeqEvento>120</nSeqEvento>")},
         {},
         {},
         {},
         55},
        {"autor CPF na serie 920",
         [&](TEventoMDFe &e) {
             // The series 920 in the key makes the author a person, so the three leading zeros go
             // and the eleven digits are written as CPF. The next case keeps the same number with
             // a key of series 1: it stays a CNPJ of fourteen digits and raises an alert.
             TInfEvento &ev = novoEvento(e, teEvento110117);
             ev.chMDFe = chaveCPF;
             ev.CNPJ = u("00052998224725");
         },
         {u("<CPF>52998224725</CPF>")},
         {u("<CNPJ>")}},
        {"autor CNPJ na serie 1",
         [](TEventoMDFe &e) { novoEvento(e, teEvento110117).CNPJ = u("00052998224725"); },
         {u("<CNPJ>00052998224725</CNPJ>")},
         {u("<CPF>")},
         {u("CNPJ")}},
        {"encerramento pelo fisco sem detalhe",
         [](TEventoMDFe &e) { novoEvento(e, teEncerramentoFisco); },
         {u("<tpEvento>310112</tpEvento>"), u("<detEvento versaoEvento=\"3.00\"></detEvento>")},
         {u("<descEvento>")}},
        {"encerramento sem terceiro",
         [](TEventoMDFe &e) {
             // The same closing as in the list of types, but without the third-party mark. The
             // element must then be absent, leaving cMun as the last one of the group.
             TDetEvento &d = novoEvento(e, teEncerramento).detEvento;
             d.dtEnc = QDateTime(QDate(2024, 12, 11), QTime(0, 0));
             d.cUF = 31;
             d.cMun = 3106200;
         },
         {u("<cMun>3106200</cMun></evEncMDFe>")},
         {u("indEncPorTerceiro")}},
        {"pagamento com dois infPag",
         [](TEventoMDFe &e) { pagamentos(novoEvento(e, teEvento110116).detEvento.infPag); },
         {u("<infViagens><qtdViagens>00000</qtdViagens>")},
         {u("indAltoDesemp")},
         {},
         {{u("<infPag>"), 2}, {u("<infPrazo>"), 2}}},
        {"alteracao com o primeiro infPag",
         [](TEventoMDFe &e) { pagamentos(novoEvento(e, teEvento110118).detEvento.infPag); },
         {u("<xNome>TRANSPORTES &amp; CIA</xNome>")},
         {u("JOAO DA SILVA")},
         {},
         {{u("<infPag>"), 1}}},
        // The manifest's limit of 990 components and instalments is not
        // the event's.
        {"991 componentes e parcelas sem limite",
         [](TEventoMDFe &e) {
             TinfPagCollection &l = novoEvento(e, teEvento110118).detEvento.infPag;
             pagamentos(l);
             TinfPagCollectionItem &p = *l.Items(0);
             // Starts from the two components that pagamentos gave and goes up to 991, one above
             // the manifest's limit.
             while (p.Comp.Count() < 991)
                 p.Comp.New()->vComp = 1;
             while (p.infPrazo.Count() < 991) {
                 TInfPrazoCollectionItem &q = *p.infPrazo.New();
                 // The new item is already counted, so the count is its own number: the first one
                 // added here gets 3.
                 q.nParcela = p.infPrazo.Count();
                 q.dVenc = QDateTime(QDate(2025, 3, 10), QTime(0, 0));
                 q.vParcela = 1;
             }
         },
         {},
         {},
         {},
         {{u("<Comp>"), 991}, {u("<infPrazo>"), 991}}},
        {"a vista sem infPrazo",
         [](TEventoMDFe &e) {
             TinfPagCollection &l = novoEvento(e, teEvento110118).detEvento.infPag;
             pagamentos(l);
             // Only the form of payment changes; the two instalments stay in the collection. The
             // writer must go by indPag and not by whether the collection is empty.
             l.Items(0)->indPag = ipmVista;
         },
         {u("<indPag>0</indPag>")},
         {u("<infPrazo>")}},
        {"cOrgao 0 toma o estado da chave",
         [&](TEventoMDFe &e) { novoEvento(e, teEvento110117).chMDFe = chaveAcre; },
         {u("<cOrgao>12</cOrgao>"), u("<dhEvento>2024-12-11T14:20:05-05:00</dhEvento>")}},
        {"cOrgao informado",
         [](TEventoMDFe &e) { novoEvento(e, teEvento110117).setcOrgao(31); },
         {u("<cOrgao>31</cOrgao>"), u("<dhEvento>2024-12-11T14:20:05-03:00</dhEvento>")}},
        {"versao diferente sem fuso",
         [](TEventoMDFe &e) {
             novoEvento(e, teEvento110117);
             // With a version other than 3.00 the date is written without an offset, and the
             // detail's version attribute follows the event's.
             e.Versao = u("1.00");
         },
         {u("<dhEvento>2024-12-11T14:20:05</dhEvento>"), u("<detEvento versaoEvento=\"1.00\">")}},
        {"chave invalida",
         [](TEventoMDFe &e) {
             // Stops after the document number, with 34 of the 44 digits. An invalid key must
             // raise an alert and make GerarXML return false.
             novoEvento(e, teEvento110117).chMDFe = u("3524121122233300018158001000000123");
         },
         {},
         {},
         {u("EP04"), u("Chave de MDFe inválida")}},
        {"justificativa escapada",
         [](TEventoMDFe &e) {
             // Quotation marks are escaped as well, even though this is the content of an element
             // and not an attribute.
             novoEvento(e, teCancelamento).detEvento.xJust = u("Carga <errada> & \"trocada\"");
         },
         {u("<xJust>Carga &lt;errada&gt; &amp; &quot;trocada&quot;</xJust>")}},
    };
    Fuso fuso(tzDFE);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TEventoMDFe e;
        c.montar(e);
        const bool ok = e.GerarXML();
        // Read even when GerarXML has returned false, because a case with alerts can also say what
        // the text must hold.
        const QString xml = e.Gerador.ArquivoFormatoXML;
        const QString alertas = e.Gerador.ListaDeAlertas.join(u("\n"));
        for (const QString &t : c.contem)
            EXPECT_TRUE(xml.contains(t)) << t.toStdString() << "\n" << xml.toStdString();
        for (const QString &t : c.naoContem)
            EXPECT_FALSE(xml.contains(t)) << t.toStdString();
        for (const QString &a : c.alertas)
            EXPECT_TRUE(alertas.contains(a)) << a.toStdString() << "\n" << alertas.toStdString();
        // The result must agree with the case: true when it expects no alerts, false when it names
        // at least one.
        EXPECT_EQ(ok, c.alertas.isEmpty()) << alertas.toStdString();
        for (const auto &[texto, vezes] : c.contagens)
            EXPECT_EQ(xml.count(texto), vezes) << texto.toStdString();
        if (c.tamanhoId) {
            EXPECT_EQ(e.Evento.Items(0)->InfEvento.Id.size(), c.tamanhoId);
        }
    }
}

// A stored event with its answer, loaded back into a request, writes the
// same event again; the answer's first entry goes with it.
TEST(MDFeEvento, EventoGuardadoLidoDeVolta)
{
    Fuso fuso;
    auto ssl = certteste::assinanteA1();
    for (const CasoEvento &caso : casosEvento()) {
        SCOPED_TRACE(caso.nome);
        TEventoMDFe e;
        caso.montar(e);
        const QString assinado = assinar(e, *ssl);
        // The signed event goes in unchanged, followed by an answer, in the form in which a
        // processed event is kept.
        const QString proc = u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoMDFe versao=\"3.00\" "
                               "xmlns=\"http://www.portalfiscal.inf.br/mdfe\">") +
                             assinado + u("<retEventoMDFe versao=\"3.00\">") +
                             resposta(135, "Evento registrado", 1) + u("</retEventoMDFe></procEventoMDFe>");

        TEventoMDFe lido;
        ASSERT_TRUE(lido.LerXMLFromString(proc));
        // Stops here when the count is wrong, since the lines below use item 0.
        ASSERT_EQ(lido.Evento.Count(), 1);
        const TInfEventoCollectionItem &item = *lido.Evento.Items(0);
        EXPECT_EQ(item.InfEvento.cOrgao(), 35);
        EXPECT_EQ(item.InfEvento.versaoEvento, u("3.00"));
        EXPECT_EQ(item.InfEvento.detEvento.descEvento, e.Evento.Items(0)->InfEvento.DescEvento());
        EXPECT_EQ(item.RetInfEvento.cStat, 135);
        // The answer's own protocol, ending in 1, not the one ending in 5 that the event carries
        // in its detail.
        EXPECT_EQ(item.RetInfEvento.nProt, u("935240000012341"));
        // Event and answer both have an element named infEvento. This Id shows that the stored
        // fragment is the answer's.
        EXPECT_TRUE(item.RetInfEvento.XML.startsWith(u("<infEvento Id=\"ID93524000001\"")));
        EXPECT_TRUE(lido.GerarXML()) << lido.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
        // Nothing is signed again here, so equal texts mean that the signature was read and
        // written back whole. It also shows that the type came from the event, for the answer says
        // 110112 in each case.
        EXPECT_EQ(lido.Gerador.ArquivoFormatoXML, assinado);
    }
}

TEST(MDFeEvento, Respostas)
{
    // Three answers in one return, each with its own status, to tell the values of the entries
    // from those of the whole.
    const QString tres = u("<retEventoMDFe versao=\"3.00\">") + resposta(135, "Evento registrado", 1) +
                         resposta(136, "Evento registrado sem vinculo", 2) +
                         resposta(631, "Rejeicao: Duplicidade de evento", 3) + u("</retEventoMDFe>");
    {
        TRetEventoMDFe r;
        r.Leitor.Arquivo = tres;
        ASSERT_TRUE(r.LerXml());
        ASSERT_EQ(r.retEvento.Count(), 3);
        EXPECT_EQ(r.versao, u("3.00"));
        // The status and reason of the whole are those of the last entry. A caller who needs the
        // outcome of each event must go through the entries, the first of which holds 135.
        EXPECT_EQ(r.cStat, 631);
        EXPECT_EQ(r.xMotivo, u("Rejeicao: Duplicidade de evento"));
        EXPECT_EQ(r.tpAmb, taHomologacao);
        for (int i = 0; i < 3; ++i) {
            const TRetInfEvento &e = r.retEvento.Items(i)->RetInfEvento;
            EXPECT_EQ(e.nSeqEvento, i + 1);
            EXPECT_EQ(e.tpEvento, teEncerramento);
            EXPECT_EQ(e.chMDFe, chaveMDFe());
            EXPECT_EQ(e.dhRegEvento.date(), QDate(2024, 12, 11));
            // Rebuilding the answer from the fields just read must give the kept fragment
            // character for character. This works because these reasons hold nothing that needs
            // escaping.
            EXPECT_EQ(e.XML, resposta(e.cStat, e.xMotivo.toUtf8().constData(), i + 1));
        }
        EXPECT_EQ(r.retEvento.Items(1)->RetInfEvento.cStat, 136);
    }
    {
        TRetEventoMDFe r;
        r.Leitor.Arquivo = u("<retEnvEvento versao=\"3.00\"></retEnvEvento>");
        ASSERT_TRUE(r.LerXml());
        // An empty envelope still yields one entry, with status 0 and no fragment, so the count
        // alone does not prove that an answer came.
        ASSERT_EQ(r.retEvento.Count(), 1);
        EXPECT_EQ(r.retEvento.Items(0)->RetInfEvento.cStat, 0);
        EXPECT_TRUE(r.retEvento.Items(0)->RetInfEvento.XML.isEmpty());
    }
    {
        // Escapes undone once.
        TRetEventoMDFe r;
        r.Leitor.Arquivo = u("<retEventoMDFe versao=\"3.00\">") +
                           resposta(135, "A &amp;amp; B &lt;C&gt;", 1) + u("</retEventoMDFe>");
        ASSERT_TRUE(r.LerXml());
        // Undoing the escapes twice would turn "&amp;" into a bare "&" and lose the text that was
        // sent.
        EXPECT_EQ(r.xMotivo, u("A &amp; B <C>"));
    }

    // Neither an event nor an answer, or a broken text: false, never an
    // exception; what was read before the fault stays.
    QString truncada = tres;
    // Cuts just the closing tag of the root. The three answers before it are complete, yet none of
    // them may be read.
    truncada.truncate(tres.indexOf(u("</retEventoMDFe>")));
    QString semFimDeInfEvento = tres;
    // Takes out the closing tag of each reason and leaves the root's tags whole.
    semFimDeInfEvento.replace(u("</xMotivo>"), u(""));
    const struct
    {
        const char *nome;
        // Not a plain char pointer, because the binary case has a zero character in the middle and
        // is built with its length of 10.
        QString texto;
        int lidas; // entries read before the fault
    } quebradas[] = {
        {"vazia", QString(), 0},
        {"outro documento", u("<retConsSitMDFe><cStat>100</cStat></retConsSitMDFe>"), 0},
        {"truncada", truncada, 0},
        {"pela metade", tres.left(tres.size() / 2), 0},
        {"caractere proibido", u("<retEventoMDFe>") + resposta(135, "a&#0;b", 1) + u("</retEventoMDFe>"), 1},
        {"data invalida",
         u("<retEventoMDFe>") + resposta(135, "ok", 1).replace(u("2024-12-11T14"), u("2024-13-45T99")) +
             u("</retEventoMDFe>"),
         1},
        {"data com letras",
         u("<retEventoMDFe>") + resposta(135, "ok", 1).replace(u("2024-12-11"), u("aaaa-bb-cc")) +
             u("</retEventoMDFe>"),
         1},
        {"evento com data quebrada",
         u("<eventoMDFe><infEvento Id=\"ID1\"><dhEvento>xx</dhEvento></infEvento></eventoMDFe>"), 0},
        {"lixo binario", QString::fromLatin1("\x01\x02<\xff>\x00<<</", 10), 0},
    };
    for (const auto &q : quebradas) {
        SCOPED_TRACE(q.nome);
        TRetEventoMDFe r;
        r.Leitor.Arquivo = q.texto;
        // Starts as true, so an exception or a missing result can't be mistaken for the expected
        // false.
        bool resultado = true;
        EXPECT_NO_THROW(resultado = r.LerXml());
        EXPECT_FALSE(resultado);
        // An answer with a bad field counts as 1, since its entry exists before the fault is met.
        // The event with a broken date counts as 0, as it is no answer.
        EXPECT_EQ(r.retEvento.Count(), q.lidas);
    }
    // A truncated text whose tags still close reads what it holds.
    TRetEventoMDFe r;
    r.Leitor.Arquivo = semFimDeInfEvento;
    // Only the absence of an exception is required here; the result is left open.
    EXPECT_NO_THROW(r.LerXml());
}

TEST(MDFeEvento, LeiturasDoEvento)
{
    // cOrgao: the given code, else the key's state, 0 when the key starts
    // with no digits; the six-digit code and the description of a type.
    TInfEvento ev;
    ev.chMDFe = chaveMDFe(1, u("11222333000181"), 31);
    EXPECT_EQ(ev.cOrgao(), 31);
    ev.setcOrgao(91);
    EXPECT_EQ(ev.cOrgao(), 91);
    // Zero takes the given code away, so the state of the key counts again. The next key starts
    // with letters and has no state to offer.
    ev.setcOrgao(0);
    ev.chMDFe = u("AB123");
    EXPECT_EQ(ev.cOrgao(), 0);
    // An empty code means that the table says nothing about TipoEvento for that type. An empty
    // description is an expected result and is checked.
    const struct
    {
        TdfeTpEvento tipo;
        const char *codigo;
        const char *descricao;
    } tipos[] = {
        {teCancelamento, "110111", "Cancelamento"},
        {teEncerramento, "110112", "Encerramento"},
        {teInclusaoCondutor, "110114", "Inclusao Condutor"},
        {teEvento110115, "110115", "Inclusao DF-e"},
        {teEvento110116, "110116", "Pagamento Operacao MDF-e"},
        {teEncerramentoFisco, "310112", "Encerramento Fisco"},
        {teEvento110117, "110117", "Confirmacao Servico Transporte"},
        {teEvento110118, "110118", "Alteracao Pagamento Servico MDFe"},
        {teMDFeCancelado2, "", "MDF-e Cancelado"},
        {teMDFeAutorizado, "", "MDF-e Autorizado"},
        {teEPECNFe, "", "EPEC"},
        {tePedProrrog1, "", ""},
        {teNaoMapeado, "", ""},
    };
    for (const auto &t : tipos) {
        SCOPED_TRACE(t.descricao);
        ev.tpEvento = t.tipo;
        // Looks at the first character: for an empty code it is the terminator, and the comparison
        // is skipped.
        if (*t.codigo) {
            EXPECT_EQ(ev.TipoEvento(), u(t.codigo));
        }
        EXPECT_EQ(ev.DescEvento(), u(t.descricao));
    }
}
