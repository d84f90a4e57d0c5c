// NF-e events: the batch request of every event type (golden text, signed
// with the test A1 and checked by the xmlsec1 command line, the batch against
// envEvento and each detail against its own event schema), the edge cases of
// the identifier, the author and the details, and the reading of answers and
// stored events.
#include "assinante_teste.h"
#include "dfeeventonfe.h"
#include "nfew_suporte.h"
#include "radudfessl.h"
#include "radudfeutil.h"
#include "radunfe.h"

#include <QProcess>
#include <functional>

#include <gtest/gtest.h>

namespace {

using nfewteste::c;
using nfewteste::conferirEsperado;
using nfewteste::errosDeEsquema;
using nfewteste::FusoFixo;

// Issuer of the keys that chave() builds by default, so it is also the author expected when an
// event leaves its own CNPJ empty.
const QString kCNPJ = QStringLiteral("11222333000181");
const QString kCNPJDest = QStringLiteral("10000000000307");
// Used bare, and also padded with three zeros to fill the 14-digit issuer field of a key, as in
// IdentificadorEAutor.
const QString kCPF = QStringLiteral("11144477735");
const QString kNProt = QStringLiteral("135240000000017");

// Builds a 44-digit access key with a valid check digit. The defaults always give the same key, so
// two cases that differ only in content share one; a second document, such as a substitute NFC-e,
// needs another numero.
QString chave(int modelo = 55, int serie = 1, const QString &emitente = kCNPJ, int numero = 123)
{
    // The leading 35 is the state code that cOrgao() takes from the key when an event sets none of
    // its own.
    return GerarChaveAcesso(35, emitente, serie, QDateTime(QDate(2024, 5, 2), QTime(10, 0)), numero, 1,
                            10203040, modelo);
}

// Fixed local time on 10 May 2024, always with 15 seconds, so the golden text does not depend on
// when the tests run.
QDateTime quando(int hora = 10, int minuto = 30)
{
    return QDateTime(QDate(2024, 5, 10), QTime(hora, minuto, 15));
}

// One event of a batch with the fields every type shares.
TInfEvento &novoEvento(TEventoNFe &lote, TdfeTpEvento tipo, const QString &chNFe, int seq = 1)
{
    // The batch fields are set again on each call with the same values, so a case can be added to
    // an empty batch or to one that already holds events.
    lote.idLote = 42;
    lote.Versao = u("1.00");
    // The reference points into the batch and lives as long as it does. TextosDosDetalhesEscapados
    // keeps one across a second call, so New() must leave earlier items where they are.
    TInfEvento &ev = lote.InfEvento.New()->InfEvento;
    ev.tpAmb = taHomologacao;
    ev.chNFe = chNFe;
    ev.dhEvento = quando();
    ev.tpEvento = tipo;
    ev.nSeqEvento = seq;
    return ev;
}

// Fills the author fields that only some details carry. The 35 agrees with the state code at the
// start of the test keys.
void autor(TDetEvento &d)
{
    d.cOrgaoAutor = 35;
    d.tpAutor = tau1;
    d.verAplic = u("VX 4.0");
}

struct CasoEvento
{
    const char *nome;
    // Tested by its first character, so it may be empty but never null. An empty value keeps the
    // case out of the schema checks and out of the signed batch.
    const char *esquema; // schema of the detail; empty: an edge case
    // Adds exactly one event to the batch it is given. LoteAssinadoVerificadoENoEsquema relies on
    // that to pair event i with schema i.
    std::function<void(TEventoNFe &)> montar;
};

// Every event type with valid data, then the edge cases whose alerts the
// golden text shows.
std::vector<CasoEvento> casosEvento()
{
    // The order matters: it fixes the order of the golden text, and the correction letter must
    // stay first because LotesDoComponente takes front() and the tampering check alters event 0.
    return {
        {"CCe", "e110110",
         [](TEventoNFe &l) {
             TInfEvento &ev = novoEvento(l, teCCe, chave(), 2);
             // Punctuated on purpose: the schema takes digits only, so the writer has to strip the
             // dots, slash and hyphen for the signed batch to validate.
             ev.CNPJ = u("11.222.333/0001-81");
             // The ç and the & exercise two steps of the writer: the accent is dropped, so the
             // text reads back as "Endereco", and the & is escaped in the XML but reads back as a
             // plain &.
             ev.DetEvento.xCorrecao = u("Endereço de entrega: Rua das Flores, 100 & fundos");
             // An empty argument does not clear the field; it stores the standard conditions of
             // use. Without this call the element would be written empty and raise an alert.
             ev.DetEvento.SetxCondUso(QString());
         }},
        {"Cancelamento", "e110111",
         [](TEventoNFe &l) {
             TInfEvento &ev = novoEvento(l, teCancelamento, chave());
             ev.DetEvento.nProt = kNProt;
             ev.DetEvento.xJust = u("Nota emitida com valores incorretos");
         }},
        {"CancelamentoPorSubstituicao", "e110112",
         [](TEventoNFe &l) {
             TInfEvento &ev = novoEvento(l, teCancelamentoPorSubstituicao, chave(65));
             autor(ev.DetEvento);
             ev.DetEvento.nProt = kNProt;
             ev.DetEvento.xJust = u("Cancelada por substituicao em contingencia");
             // The substitute is another NFC-e of the same issuer and series, number 124 against
             // 123, so the two keys cannot be mixed up unnoticed.
             ev.DetEvento.chNFeRef = chave(65, 1, kCNPJ, 124);
         }},
        {"ManifDestConfirmacao", "e210200",
         [](TEventoNFe &l) {
             TInfEvento &ev = novoEvento(l, teManifDestConfirmacao, chave());
             // Replaces the 35 that would otherwise come from the key.
             ev.setcOrgao(91);
             ev.CNPJ = kCNPJDest;
         }},
        {"ManifDestCiencia", "e210210",
         [](TEventoNFe &l) {
             TInfEvento &ev = novoEvento(l, teManifDestCiencia, chave());
             ev.setcOrgao(91);
             ev.CNPJ = kCNPJDest;
         }},
        {"ManifDestDesconhecimento", "e210220",
         [](TEventoNFe &l) {
             TInfEvento &ev = novoEvento(l, teManifDestDesconhecimento, chave());
             ev.setcOrgao(91);
             ev.CNPJ = kCNPJDest;
         }},
        {"ManifDestOperNaoRealizada", "e210240",
         [](TEventoNFe &l) {
             TInfEvento &ev = novoEvento(l, teManifDestOperNaoRealizada, chave());
             ev.setcOrgao(91);
             ev.CNPJ = kCPF;
             ev.DetEvento.xJust = u("Mercadoria devolvida ao transportador");
         }},
        {"EPECNFe", "e110140NFe",
         [](TEventoNFe &l) {
             TInfEvento &ev = novoEvento(l, teEPECNFe, chave(55, 1, kCNPJ, 123));
             ev.setcOrgao(91);
             TDetEvento &d = ev.DetEvento;
             autor(d);
             d.dhEmi = quando(9, 0);
             d.tpNF = tnSaida;
             d.IE = u("111222333444");
             d.Destinatario.UF = u("RJ");
             d.Destinatario.CNPJCPF = kCNPJDest;
             d.Destinatario.IE = u("12345678");
             d.vNF = c(1500.5);
             d.vICMS = c(270.09);
             d.vST = c(12.3);
         }},
        {"EPECNFCe", "e110140NFCe",
         [](TEventoNFe &l) {
             // No setcOrgao() here, unlike the NF-e case above, so the written cOrgao is the 35
             // from the key.
             TInfEvento &ev = novoEvento(l, teEPECNFe, chave(65));
             TDetEvento &d = ev.DetEvento;
             autor(d);
             d.dhEmi = quando(9, 0);
             d.tpNF = tnSaida;
             d.IE = u("111222333444");
             d.Destinatario.UF = u("SP");
             // A punctuated CPF, to show that the recipient's number is cleaned as the author's
             // is; the detail schema would refuse the dots and hyphen.
             d.Destinatario.CNPJCPF = u("111.444.777-35");
             d.vNF = c(80);
             d.vICMS = c(14.4);
         }},
        {"PedProrrog1", "e111500",
         [](TEventoNFe &l) {
             TInfEvento &ev = novoEvento(l, tePedProrrog1, chave());
             ev.DetEvento.nProt = kNProt;
             TitemPedidoCollectionItem *i = ev.DetEvento.itemPedido.New();
             i->numItem = 1;
             i->qtdeItem = c(10.5);
             i = ev.DetEvento.itemPedido.New();
             i->numItem = 3;
             i->qtdeItem = c(2);
         }},
        {"PedProrrog2", "e111501",
         [](TEventoNFe &l) {
             TInfEvento &ev = novoEvento(l, tePedProrrog2, chave());
             ev.DetEvento.nProt = kNProt;
             TitemPedidoCollectionItem *i = ev.DetEvento.itemPedido.New();
             i->numItem = 2;
             i->qtdeItem = c(1);
         }},
        {"CanPedProrrog1", "e111502",
         [](TEventoNFe &l) {
             TInfEvento &ev = novoEvento(l, teCanPedProrrog1, chave());
             // Has the form of the Id of the request being cancelled: "ID", the type 111500, the
             // key and the sequence 01, which makes 2 + 6 + 44 + 2 = 54 characters. The next case
             // does the same with 111501.
             ev.DetEvento.idPedidoCancelado = u("ID111500") + chave() + u("01");
             ev.DetEvento.nProt = kNProt;
         }},
        {"CanPedProrrog2", "e111503",
         [](TEventoNFe &l) {
             TInfEvento &ev = novoEvento(l, teCanPedProrrog2, chave());
             ev.DetEvento.idPedidoCancelado = u("ID111501") + chave() + u("01");
             ev.DetEvento.nProt = kNProt;
         }},
        {"ComprEntregaNFe", "e110130",
         [](TEventoNFe &l) {
             TInfEvento &ev = novoEvento(l, teComprEntregaNFe, chave());
             ev.setcOrgao(91);
             TDetEvento &d = ev.DetEvento;
             autor(d);
             d.dhEntrega = quando(15, 45);
             d.nDoc = kCPF;
             d.xNome = u("José da Silva");
             d.latGPS = -23.55052;
             d.longGPS = -46.633308;
             d.hashComprovante = u("2jmj7l5rSw0yVb/vlWAYkK/YBwk=");
             d.dhHashComprovante = quando(15, 50);
         }},
        {"CancComprEntregaNFe", "e110131",
         [](TEventoNFe &l) {
             TInfEvento &ev = novoEvento(l, teCancComprEntregaNFe, chave());
             ev.setcOrgao(91);
             autor(ev.DetEvento);
             ev.DetEvento.nProtEvento = u("891240000000005");
         }},
        {"AtorInteressadoNFe", "e110150",
         [](TEventoNFe &l) {
             TInfEvento &ev = novoEvento(l, teAtorInteressadoNFe, chave());
             ev.setcOrgao(91);
             TDetEvento &d = ev.DetEvento;
             autor(d);
             // The length decides the element: these 11 digits are written as CPF, while the 14 of
             // kCNPJDest in the next case are written as CNPJ.
             d.autXML.New()->CNPJCPF = kCPF;
             d.tpAutorizacao = autPermite;
         }},
        {"AtorInteressadoNaoPermite", "e110150",
         [](TEventoNFe &l) {
             // Sequence 2 because this event shares the signed batch, the type and the key with
             // the case before it; with sequence 1 both would have the same Id.
             TInfEvento &ev = novoEvento(l, teAtorInteressadoNFe, chave(), 2);
             ev.setcOrgao(91);
             autor(ev.DetEvento);
             ev.DetEvento.autXML.New()->CNPJCPF = kCNPJDest;
             ev.DetEvento.tpAutorizacao = autNaoPermite;
         }},
        // Two parties in one event, in list order; the event schema takes one.
        {"AtorInteressadoDoisAutXML", "",
         [](TEventoNFe &l) {
             TInfEvento &ev = novoEvento(l, teAtorInteressadoNFe, chave(), 3);
             ev.setcOrgao(91);
             TDetEvento &d = ev.DetEvento;
             autor(d);
             d.autXML.New()->CNPJCPF = kCNPJDest;
             d.autXML.New()->CNPJCPF = kCPF;
             d.tpAutorizacao = autPermite;
         }},
        // Edge cases.
        {"Sequencia100", "",
         [](TEventoNFe &l) {
             // Three digits do not fit the two-digit padding of the Id, which grows from 54 to 55
             // characters.
             TInfEvento &ev = novoEvento(l, teCancelamento, chave(), 100);
             ev.DetEvento.nProt = kNProt;
             ev.DetEvento.xJust = u("Nota emitida com valores incorretos");
         }},
        {"CCeSemCondicoesDeUso", "",
         [](TEventoNFe &l) {
             // SetxCondUso() is deliberately left out, so the conditions stay empty.
             TInfEvento &ev = novoEvento(l, teCCe, chave());
             ev.DetEvento.xCorrecao = u("Corrige o codigo do produto");
         }},
        {"EPECNFeSemDestinatario", "",
         [](TEventoNFe &l) {
             // No recipient, and vICMS and vST are left unset, so the golden text shows how
             // missing values come out: amounts as 0.00 and the UF as an empty element.
             TInfEvento &ev = novoEvento(l, teEPECNFe, chave());
             ev.setcOrgao(91);
             autor(ev.DetEvento);
             ev.DetEvento.dhEmi = quando(9, 0);
             ev.DetEvento.IE = u("111222333444");
             ev.DetEvento.vNF = c(10);
         }},
        // Written as the rule says, without dest, which the NFC-e EPEC schema requires.
        {"EPECNFCeSemDestinatario", "",
         [](TEventoNFe &l) {
             TInfEvento &ev = novoEvento(l, teEPECNFe, chave(65));
             autor(ev.DetEvento);
             ev.DetEvento.dhEmi = quando(9, 0);
             ev.DetEvento.tpNF = tnSaida;
             ev.DetEvento.IE = u("111222333444");
             ev.DetEvento.vNF = c(25.9);
         }},
        {"EPECNFeEstrangeiro", "e110140NFe",
         [](TEventoNFe &l) {
             // Same type and key as EPECNFe, which is in the same signed batch, so the sequence 2
             // is what keeps the two Ids apart.
             TInfEvento &ev = novoEvento(l, teEPECNFe, chave(), 2);
             ev.setcOrgao(91);
             TDetEvento &d = ev.DetEvento;
             autor(d);
             d.dhEmi = quando(9, 0);
             d.IE = u("111222333444");
             // This UF makes the writer use idEstrangeiro in place of the CNPJ or CPF.
             d.Destinatario.UF = u("EX");
             d.Destinatario.CNPJCPF = kCNPJDest; // ignored abroad
             d.Destinatario.idEstrangeiro = u("A1234567");
             d.vNF = c(99.99);
         }},
        {"DadosInvalidos", "",
         [](TEventoNFe &l) {
             QString errada = chave(65);
             // Moves the check digit to the next one, with 9 wrapping to 0, so whatever the right
             // digit is the key becomes invalid and keeps its 44 digits.
             errada[43] = QChar(u'0' + (errada[43].digitValue() + 1) % 10);
             TInfEvento &ev = novoEvento(l, teCancelamentoPorSubstituicao, errada);
             // The valid number ends in 81, so only the check digits are wrong here. Below, the
             // protocol, the reason and the referenced key are too short, giving each field its
             // own alert in the golden text.
             ev.CNPJ = u("11222333000182");
             autor(ev.DetEvento);
             ev.DetEvento.nProt = u("123");
             ev.DetEvento.xJust = u("curta");
             ev.DetEvento.chNFeRef = u("35");
         }},
        {"TipoSemDescricao", "", [](TEventoNFe &l) { novoEvento(l, teNaoMapeado, chave()); }},
    };
}

// The golden text of one write: the XML, then one alert per line.
QString saidaEvento(const TEventoNFe &l)
{
    // The alerts heading is written even when the list is empty, so a case that starts or stops
    // raising alerts shows up as a plain difference in lines.
    QString t = l.Gerador.ArquivoFormatoXML + u("\n-- alertas --\n");
    for (const QString &a : l.Gerador.ListaDeAlertas)
        t += a + u("\n");
    return t;
}

// The detail element of the n-th event, as a document of its own.
QString detalhe(const QString &lote, int n = 0)
{
    // Starting at -1 makes the first search begin at 0. Each later one begins just past the
    // previous match, so n + 1 searches reach event n. The value of n must be below the number of
    // events, because a failed search returns -1 and the next would start over.
    qsizetype p = -1;
    for (int i = 0; i <= n; ++i)
        p = lote.indexOf(u("<detEvento"), p + 1);
    // 12 is the length of the closing tag, which has to be part of the extracted text.
    const qsizetype q = lote.indexOf(u("</detEvento>"), p) + 12;
    QString det = lote.mid(p, q - p);
    // Position 10 is just after "<detEvento". Inside the batch the element inherits its namespace
    // from an ancestor; cut out alone it would have none, and the schema would not recognise it.
    det.insert(10, u(" xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
    return det;
}

// The n-th evento element of a batch.
QString evento(const QString &lote, int n)
{
    qsizetype p = -1;
    // Same search as in detalhe(), with the same limit on n. The space after the name requires an
    // attribute to follow.
    for (int i = 0; i <= n; ++i)
        p = lote.indexOf(u("<evento "), p + 1);
    // 9 is the length of the closing tag. The text is taken unchanged, since a signature check on
    // the extracted event depends on its exact content.
    const qsizetype q = lote.indexOf(u("</evento>"), p) + 9;
    return lote.mid(p, q - p);
}

// Exit code and messages of "xmlsec1 --verify" on one signed event, the
// test CA trusted.
std::pair<int, QString> xmlsec1Verificar(const QString &xml)
{
    // Names the element whose Id the signature refers to. Without a DTD, xmlsec1 does not know by
    // itself that this attribute is an identifier and could not resolve the "#ID..." reference.
    return certteste::verificarComA1(xml, u("evento.xml"),
                                     {u("http://www.portalfiscal.inf.br/nfe:infEvento")});
}

// Signs the infEvento of every event the way the event operation does (one
// evento at a time), keeps each signature in its item and writes the batch
// again, now with the signatures.
QString assinarLote(TEventoNFe &lote, TDFeSSL &ssl)
{
    // The first write fills in the Ids and gives the text to sign. The second must produce the
    // same infEvento content, or the digests taken here would no longer match.
    lote.GerarXML();
    const QString semAssinatura = lote.Gerador.ArquivoFormatoXML;
    for (int i = 0; i < lote.InfEvento.Count(); ++i) {
        TLeitor l;
        l.Arquivo = ssl.Assinar(evento(semAssinatura, i), u("evento"), u("infEvento"));
        // Narrows the reader to the Signature element, so that LerXML() sees the signature alone
        // and not the event around it.
        l.rExtrai(1, u("Signature"));
        lote.InfEvento.Items(i)->Signature.LerXML(l);
    }
    lote.GerarXML();
    return lote.Gerador.ArquivoFormatoXML;
}

TEST(DfeEventoNFe, CadaTipoDeEventoDourado)
{
    // quando() builds local times and the schemas want a UTC offset with them, so the time zone
    // has to be held fixed until the end of the test or the written dates would vary by machine.
    FusoFixo fuso;
    QString golden;
    for (const CasoEvento &caso : casosEvento()) {
        SCOPED_TRACE(caso.nome);
        TEventoNFe lote;
        caso.montar(lote);
        // Kept, not asserted at once: edge cases are expected to raise alerts, and only cases with
        // a schema must succeed.
        const bool ok = lote.GerarXML();
        golden += u("== %1 ==\n").arg(QLatin1String(caso.nome)) + saidaEvento(lote);
        if (*caso.esquema) {
            EXPECT_TRUE(ok) << lote.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
            // The helper returns its messages as text, so an empty string means valid and a
            // failure prints the reasons.
            EXPECT_EQ(errosDeEsquema(detalhe(lote.Gerador.ArquivoFormatoXML),
                                     u("schemas/nfe/%1_v1.00.xsd").arg(QLatin1String(caso.esquema)))
                          .toStdString(),
                      "");
        }
    }
    // Compared once, after all cases, so one difference does not hide the others. Adding, renaming
    // or reordering a case changes this text and needs the expected file updated.
    EXPECT_EQ(conferirEsperado(u("eventos_casos.txt"), golden).toStdString(), "");
}

TEST(DfeEventoNFe, LoteAssinadoVerificadoENoEsquema)
{
    FusoFixo fuso;
    TEventoNFe lote;
    std::vector<QString> esquemas;
    for (const CasoEvento &caso : casosEvento())
        if (*caso.esquema) {
            // Both lists grow together, which keeps esquemas[i] the schema of event i in the loop
            // below.
            caso.montar(lote);
            esquemas.push_back(QLatin1String(caso.esquema));
        }
    // The list now has 18 cases with a schema, so two more fit before this batch has to be split.
    ASSERT_LE(lote.InfEvento.Count(), 20) << "a batch holds at most 20 events";

    auto ssl = certteste::assinanteA1();
    const QString assinado = assinarLote(lote, *ssl);
    EXPECT_TRUE(lote.Gerador.ListaDeAlertas.isEmpty())
        << lote.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
    // Counting the opening tags shows that no event lost its signature in the second write and
    // none got two.
    EXPECT_EQ(assinado.count(u("<Signature ")), lote.InfEvento.Count());
    EXPECT_EQ(errosDeEsquema(assinado, u("schemas/nfe/envEvento_v1.00.xsd")).toStdString(), "");

    for (int i = 0; i < lote.InfEvento.Count(); ++i) {
        SCOPED_TRACE(esquemas[std::size_t(i)].toStdString());
        const TInfEventoCollectionItem *item = lote.InfEvento.Items(i);
        // The reference must name the Id of its own event; a signature stored in the wrong item
        // would fail here.
        EXPECT_EQ(item->Signature.URI, u("#") + item->InfEvento.Id);
        // Each event is checked after being cut from the batch, so its signature must hold without
        // the envelope around it.
        const auto [rc, saida] = xmlsec1Verificar(evento(assinado, i));
        EXPECT_EQ(rc, 0) << saida.toStdString();
        EXPECT_EQ(
            errosDeEsquema(detalhe(assinado, i), u("schemas/nfe/%1_v1.00.xsd").arg(esquemas[std::size_t(i)]))
                .toStdString(),
            "");
    }

    // A changed detail breaks the signature of that event only.
    QString alterado = evento(assinado, 0);
    // Relies on event 0 being the correction letter. If another case came first, nothing would be
    // replaced and the signature would still verify.
    alterado.replace(u("Rua das Flores"), u("Rua das Flores2"));
    EXPECT_NE(xmlsec1Verificar(alterado).first, 0);
}

TEST(DfeEventoNFe, IdentificadorEAutor)
{
    FusoFixo fuso;
    // The 11-digit CPF is padded to "00011144477735" to fill the issuer field, and the series is
    // 920. The cases below use this key to see when the writer turns the number back into a CPF.
    const QString chaveCPF = chave(55, 920, u("000") + kCPF);
    ASSERT_TRUE(ValidarChave(chaveCPF));
    // Cases three and four differ only in the event type: with the same key and the same
    // zero-padded number, a cancellation writes a CPF, while a confirmation keeps all 14 digits as
    // a CNPJ.
    struct Caso
    {
        const char *nome;
        TdfeTpEvento tipo;
        int seq;
        QString chNFe;
        QString CNPJ;
        // Empty means that neither a CNPJ nor a CPF element may appear, as for the 12-digit
        // author, which fits neither length.
        QString autorEsperado; // the author element as written
    } casos[] = {
        {"sem autor: o emitente da chave", teCancelamento, 1, chave(), QString(),
         u("<CNPJ>") + kCNPJ + u("</CNPJ>")},
        {"sem autor, chave de CPF", teCancelamento, 1, chaveCPF, QString(), u("<CPF>") + kCPF + u("</CPF>")},
        {"cancelamento, série 920, CNPJ com três zeros", teCancelamento, 1, chaveCPF, u("000") + kCPF,
         u("<CPF>") + kCPF + u("</CPF>")},
        {"confirmação, série 920, CNPJ com três zeros", teManifDestConfirmacao, 1, chaveCPF, u("000") + kCPF,
         u("<CNPJ>000") + kCPF + u("</CNPJ>")},
        {"autor de 12 dígitos", teCancelamento, 1, chave(), u("123456789012"), QString()},
        {"sequência 100", teCancelamento, 100, chave(), kCNPJ, u("<CNPJ>") + kCNPJ + u("</CNPJ>")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TEventoNFe lote;
        TInfEvento &ev = novoEvento(lote, caso.tipo, caso.chNFe, caso.seq);
        ev.CNPJ = caso.CNPJ;
        ev.DetEvento.nProt = kNProt;
        ev.DetEvento.xJust = u("Nota emitida com valores incorretos");
        // The result is ignored because some rows raise alerts by design; only the identifier, the
        // author and cOrgao matter here.
        lote.GerarXML();
        const QString &xml = lote.Gerador.ArquivoFormatoXML;
        const QString seq = caso.seq < 10 ? u("0%1").arg(caso.seq) : QString::number(caso.seq);
        // The Id is filled in on the event itself by GerarXML(), so it can be read only after the
        // write. Sequence 1 gives "ID110111", the key and "01"; sequence 100 is appended whole.
        EXPECT_EQ(ev.Id, u("ID") + TpEventoToStr(caso.tipo) + caso.chNFe + seq);
        EXPECT_TRUE(xml.contains(u("<infEvento Id=\"") + ev.Id + u("\">")));
        EXPECT_TRUE(xml.contains(u("<cOrgao>35</cOrgao>"))) << "cOrgao from the key";
        if (caso.autorEsperado.isEmpty())
            EXPECT_FALSE(xml.contains(u("<CNPJ>")) || xml.contains(u("<CPF>")));
        else
            EXPECT_TRUE(xml.contains(caso.autorEsperado)) << xml.toStdString();
        // Holds for the 100 row too: its 55-character Id must not be reported as invalid.
        for (const QString &a : lote.Gerador.ListaDeAlertas)
            EXPECT_FALSE(a.contains(u("ID de Evento inválido"))) << a.toStdString();
    }

    // Sequence 1 of a cancellation; 100 gives 55 characters and the Id
    // raises no alert (the two-digit nSeqEvento field does).
    TEventoNFe lote;
    novoEvento(lote, teCancelamento, chave(), 1);
    TInfEvento &cem = novoEvento(lote, teCancelamento, chave(), 100);
    lote.GerarXML();
    const TInfEvento &um = lote.InfEvento.Items(0)->InfEvento;
    EXPECT_TRUE(um.Id.endsWith(u("01")));
    // 2 for "ID", 6 for the type, 44 for the key and 2 for the sequence.
    EXPECT_EQ(um.Id.size(), 54);
    EXPECT_EQ(cem.Id.size(), 55);
    // Pins the order of the elements, and shows that nSeqEvento is written as 1 although the Id
    // ends in 01.
    EXPECT_TRUE(lote.Gerador.ArquivoFormatoXML.contains(
        u("<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
          "<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>")));

    // A key too short gives a short Id and its alert.
    TEventoNFe curto;
    // Four digits fewer give an Id of 50 characters, short of the 54 expected.
    novoEvento(curto, teCancelamento, chave().left(40));
    EXPECT_FALSE(curto.GerarXML());
    EXPECT_EQ(curto.Gerador.ListaDeAlertas.filter(u("ID de Evento inválido")).size(), 1);
}

TEST(DfeEventoNFe, ModeloECondicoesDeUso)
{
    TInfEvento ev;
    EXPECT_EQ(ev.cOrgao(), 0);
    // The length stays 44, so the 0 comes from the first two characters not being a number.
    ev.chNFe = u("AB") + chave().mid(2);
    EXPECT_EQ(ev.cOrgao(), 0) << "a key that does not begin with digits";
    ev.chNFe = chave();
    EXPECT_EQ(ev.cOrgao(), 35);
    // A value set by hand wins over the key, which is still there and still begins with 35.
    ev.setcOrgao(91);
    EXPECT_EQ(ev.cOrgao(), 91);

    ev.tpEvento = teCancComprEntregaNFe;
    EXPECT_EQ(ev.DescEvento(), u("Cancelamento Comprovante de Entrega da NF-e"));
    EXPECT_EQ(ev.TipoEvento(), u("110131"));
    ev.tpEvento = teMDFeCancelado2;
    EXPECT_EQ(ev.DescEvento(), u("MDF-e Cancelado"));
    // A type without a description gives an empty string and not an error.
    ev.tpEvento = teInsucessoEntregaCTe;
    EXPECT_EQ(ev.DescEvento(), QString());

    TDetEvento d;
    EXPECT_EQ(d.xCondUso(), QString());
    // The getter returns nothing until this call; the standard text is not a default of the field.
    // A text that is not empty, as further down, is stored as given.
    d.SetxCondUso(QString());
    EXPECT_EQ(d.xCondUso().size(), 525);
    EXPECT_EQ(d.xCondUso(), TDetEvento::CondicoesDeUsoCCe());
    EXPECT_TRUE(d.xCondUso().startsWith(u("A Carta de Correcao e disciplinada pelo paragrafo 1o-A")));
    EXPECT_TRUE(d.xCondUso().endsWith(u("III - a data de emissao ou de saida.")));
    d.SetxCondUso(u("Outro texto"));
    EXPECT_EQ(d.xCondUso(), u("Outro texto"));
}

TEST(DfeEventoNFe, DetalhesDosCasosDeBorda)
{
    FusoFixo fuso;
    // Writes one case by name and hands over the batch, so XML and alerts can be examined
    // together. The name must match one in casosEvento() exactly: no match gives a null pointer,
    // which the callers dereference at once.
    const auto escrever = [](const char *nome) {
        for (const CasoEvento &caso : casosEvento())
            if (QLatin1String(caso.nome) == QLatin1String(nome)) {
                auto lote = std::make_unique<TEventoNFe>();
                caso.montar(*lote);
                lote->GerarXML();
                return lote;
            }
        return std::unique_ptr<TEventoNFe>();
    };

    // Correction letter whose conditions were never set.
    auto cce = escrever("CCeSemCondicoesDeUso");
    // The element is written empty, not left out, and the alert is what reports the missing text.
    EXPECT_TRUE(cce->Gerador.ArquivoFormatoXML.contains(u("<xCondUso/>")));
    EXPECT_EQ(cce->Gerador.ListaDeAlertas.filter(u("xCondUso")).size(), 1);
    EXPECT_TRUE(cce->Gerador.ListaDeAlertas.first().endsWith(u("Nenhum valor informado.")));

    // EPEC of an NFC-e without recipient: no dest, the values after IE.
    auto nfce = escrever("EPECNFCeSemDestinatario");
    EXPECT_TRUE(nfce->Gerador.ListaDeAlertas.isEmpty());
    EXPECT_FALSE(nfce->Gerador.ArquivoFormatoXML.contains(u("<dest>")));
    // 25.9 is written with two decimals, the unset vICMS becomes 0.00, and for this model there is
    // no vST.
    EXPECT_TRUE(nfce->Gerador.ArquivoFormatoXML.contains(
        u("<IE>111222333444</IE><vNF>25.90</vNF><vICMS>0.00</vICMS></detEvento>")));

    // EPEC of an NF-e without recipient: dest with an empty UF, and alerts.
    auto nfe = escrever("EPECNFeSemDestinatario");
    // For an NF-e the amounts go inside dest, after the recipient's data, whereas the NFC-e above
    // has them directly in the detail.
    EXPECT_TRUE(nfe->Gerador.ArquivoFormatoXML.contains(
        u("<dest><UF/><vNF>10.00</vNF><vICMS>0.00</vICMS><vST>0.00</vST></dest>")));
    EXPECT_EQ(nfe->Gerador.ListaDeAlertas.filter(u("/UF(")).size(), 1);

    // Interested party: two autXML in order; without permission no xCondUso.
    auto ator = escrever("AtorInteressadoDoisAutXML");
    // Checks the order of the two parties and that the conditions follow the permission at once.
    // The accent in this fixed text is kept, unlike those of xCorrecao.
    EXPECT_TRUE(ator->Gerador.ArquivoFormatoXML.contains(
        u("<autXML><CNPJ>") + kCNPJDest + u("</CNPJ></autXML><autXML><CPF>") + kCPF +
        u("</CPF></autXML><tpAutorizacao>1</tpAutorizacao><xCondUso>O emitente ou destinatário")));
    auto naoPermite = escrever("AtorInteressadoNaoPermite");
    EXPECT_TRUE(
        naoPermite->Gerador.ArquivoFormatoXML.contains(u("<tpAutorizacao>0</tpAutorizacao></detEvento>")));
    EXPECT_FALSE(naoPermite->Gerador.ArquivoFormatoXML.contains(u("xCondUso")));
}

TEST(DfeEventoNFe, TextosDosDetalhesEscapados)
{
    FusoFixo fuso;
    TEventoNFe lote;
    TInfEvento &ev = novoEvento(lote, teCCe, chave());
    // Holds the five characters XML reserves, plus a closing tag for its own element. Unescaped,
    // it would end xCorrecao early and open a foreign element x.
    ev.DetEvento.xCorrecao = u("Troca \"A\" & <B> por 'C' </xCorrecao><x>");
    ev.DetEvento.SetxCondUso(QString());
    TInfEvento &canc = novoEvento(lote, teCancelamentoPorSubstituicao, chave(65));
    autor(canc.DetEvento);
    canc.DetEvento.nProt = kNProt;
    canc.DetEvento.chNFeRef = chave(65, 1, kCNPJ, 124);
    // The "&amp;" is literal text here, so its & has to be escaped again; otherwise the reader
    // would return a single & and the comparison below would fail.
    canc.DetEvento.xJust = u("Justificativa <b>&amp; mais</b>");
    EXPECT_TRUE(lote.GerarXML()) << lote.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
    const QString xml = lote.Gerador.ArquivoFormatoXML;
    EXPECT_FALSE(xml.contains(u("<x>")));
    EXPECT_FALSE(xml.contains(u("<b>")));

    // What the reader gets back is the text that was given.
    TEventoNFe lido;
    EXPECT_TRUE(lido.LerXMLFromString(evento(xml, 0)));
    EXPECT_EQ(lido.InfEvento.Items(0)->InfEvento.DetEvento.xCorrecao, ev.DetEvento.xCorrecao);
    // A second object, because reading appends to the batch and Items(0) of the first one would
    // still be the correction letter.
    TEventoNFe lido2;
    EXPECT_TRUE(lido2.LerXMLFromString(evento(xml, 1)));
    EXPECT_EQ(lido2.InfEvento.Items(0)->InfEvento.DetEvento.xJust, canc.DetEvento.xJust);

    // Written again from what was read, the texts are escaped again.
    lido.GerarXML();
    EXPECT_TRUE(
        lido.Gerador.ArquivoFormatoXML.contains(u("<xCorrecao>Troca &quot;A&quot; &amp; &lt;B&gt; por "
                                                  "&#39;C&#39; &lt;/xCorrecao&gt;&lt;x&gt;</xCorrecao>")))
        << lido.Gerador.ArquivoFormatoXML.toStdString();
}

// A stored cancellation by substitution read back keeps the key of the NFC-e
// that replaces the cancelled one, and written again from what was read it is
// the same signed event, still valid against its schemas.
TEST(DfeEventoNFe, CancelamentoPorSubstituicaoLidoDeVoltaIgual)
{
    FusoFixo fuso;
    TEventoNFe lote;
    for (const CasoEvento &caso : casosEvento())
        if (QLatin1String(caso.nome) == QLatin1String("CancelamentoPorSubstituicao"))
            caso.montar(lote);
    // Stops the test if the name above no longer matches a case, before Items(0) is used.
    ASSERT_EQ(lote.InfEvento.Count(), 1);
    auto ssl = certteste::assinanteA1();
    const QString assinado = evento(assinarLote(lote, *ssl), 0);
    // A stored event is the signed evento followed by its answer, both inside procEventoNFe. The
    // answer holds just a status.
    const QString proc = u("<procEventoNFe versao=\"1.00\">") + assinado +
                         u("<retEvento versao=\"1.00\"><infEvento><cStat>135</cStat></infEvento></retEvento>"
                           "</procEventoNFe>");

    TEventoNFe lido;
    ASSERT_TRUE(lido.LerXMLFromString(proc));
    ASSERT_EQ(lido.InfEvento.Count(), 1);
    const TInfEvento &original = lote.InfEvento.Items(0)->InfEvento;
    const TInfEvento &ev = lido.InfEvento.Items(0)->InfEvento;
    EXPECT_EQ(ev.tpEvento, teCancelamentoPorSubstituicao);
    EXPECT_EQ(ev.DetEvento.chNFeRef, chave(65, 1, kCNPJ, 124));
    EXPECT_EQ(ev.DetEvento.chNFeRef, original.DetEvento.chNFeRef);
    EXPECT_EQ(ev.DetEvento.nProt, original.DetEvento.nProt);
    EXPECT_EQ(ev.DetEvento.xJust, original.DetEvento.xJust);
    EXPECT_EQ(ev.DetEvento.cOrgaoAutor, original.DetEvento.cOrgaoAutor);
    EXPECT_EQ(ev.DetEvento.tpAutor, original.DetEvento.tpAutor);
    EXPECT_EQ(ev.DetEvento.verAplic, original.DetEvento.verAplic);

    // The batch number and version belong to the envelope, which a stored event does not have, so
    // they are copied before writing again.
    lido.idLote = lote.idLote;
    lido.Versao = lote.Versao;
    EXPECT_TRUE(lido.GerarXML()) << lido.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
    const QString denovo = lido.Gerador.ArquivoFormatoXML;
    // Compares the whole element, signature included, so one lost field, a changed date or a
    // different escape fails here, ahead of the signature check below.
    EXPECT_EQ(evento(denovo, 0).toStdString(), assinado.toStdString());
    EXPECT_EQ(errosDeEsquema(denovo, u("schemas/nfe/envEvento_v1.00.xsd")).toStdString(), "");
    EXPECT_EQ(errosDeEsquema(detalhe(denovo), u("schemas/nfe/e110112_v1.00.xsd")).toStdString(), "");
    EXPECT_EQ(xmlsec1Verificar(evento(denovo, 0)).first, 0);
}

// The component keeps its event batch and, apart from it, the batch of the
// correction letter; a stored event is loaded into the batch.
TEST(DfeEventoNFe, LotesDoComponente)
{
    FusoFixo fuso;
    TEventoNFe lote;
    // front() has to be the correction letter, as the type and text checked below show.
    casosEvento().front().montar(lote);
    auto ssl = certteste::assinanteA1();
    const QString proc = u("<procEventoNFe versao=\"1.00\">") + evento(assinarLote(lote, *ssl), 0) +
                         u("<retEvento versao=\"1.00\"><infEvento><cStat>135</cStat></infEvento></retEvento>"
                           "</procEventoNFe>");

    TRADuNFe nfe;
    EXPECT_EQ(nfe.EventoNFe().InfEvento.Count(), 0);
    EXPECT_TRUE(nfe.EventoNFe().LerXMLFromString(proc));
    ASSERT_EQ(nfe.EventoNFe().InfEvento.Count(), 1);
    const TInfEventoCollectionItem *item = nfe.EventoNFe().InfEvento.Items(0);
    EXPECT_EQ(item->InfEvento.tpEvento, teCCe);
    // The ç was reduced to c when the event was written, so the stored text differs from the one
    // given; the & comes back as it was.
    EXPECT_EQ(item->InfEvento.DetEvento.xCorrecao, u("Endereco de entrega: Rua das Flores, 100 & fundos"));
    EXPECT_EQ(item->Signature.URI, u("#") + item->InfEvento.Id);
    // The status comes from the retEvento part of the stored text and is kept in the same item as
    // the event it answers.
    EXPECT_EQ(item->RetInfEvento.cStat, 135);

    // A signed interested-party event: its signature and its one party.
    TEventoNFe ator;
    for (const CasoEvento &caso : casosEvento())
        if (QLatin1String(caso.nome) == QLatin1String("AtorInteressadoNFe"))
            caso.montar(ator);
    const QString procAtor =
        u("<procEventoNFe versao=\"1.00\">") + evento(assinarLote(ator, *ssl), 0) +
        u("<retEvento versao=\"1.00\"><infEvento><cStat>135</cStat></infEvento></retEvento>"
          "</procEventoNFe>");
    // Loading does not clear the batch: the second event is appended, hence the count of 2 and the
    // index 1 below.
    EXPECT_TRUE(nfe.EventoNFe().LerXMLFromString(procAtor));
    ASSERT_EQ(nfe.EventoNFe().InfEvento.Count(), 2);
    const TInfEventoCollectionItem *lido = nfe.EventoNFe().InfEvento.Items(1);
    ASSERT_EQ(lido->InfEvento.DetEvento.autXML.Count(), 1);
    EXPECT_EQ(lido->InfEvento.DetEvento.autXML.Items(0)->CNPJCPF, kCPF);
    EXPECT_EQ(lido->InfEvento.DetEvento.tpAutorizacao, autPermite);
    const TSignature &assinatura = ator.InfEvento.Items(0)->Signature;
    EXPECT_EQ(lido->Signature.DigestValue, assinatura.DigestValue);
    EXPECT_EQ(lido->Signature.SignatureValue, assinatura.SignatureValue);
    EXPECT_EQ(lido->Signature.X509Certificate, assinatura.X509Certificate);
    // Without this, the comparisons above would also pass if both sides were empty.
    EXPECT_FALSE(lido->Signature.X509Certificate.isEmpty());

    // Two events were loaded by now, yet the correction letter batch is still empty, so neither
    // load reached it.
    EXPECT_EQ(nfe.CartaCorrecao().CCe.InfEvento.Count(), 0);
    EXPECT_NE(&nfe.CartaCorrecao().CCe, &nfe.EventoNFe());
}

} // namespace
