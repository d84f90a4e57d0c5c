// Answers of the NF-e web services read back (event batch, batch send,
// receipt and situation) and the receipt and situation requests; truncated
// and corrupted answers give false or empty fields, never an exception.
#include "dfeconsrecidfe.h"
#include "dfeconssitnfe.h"
#include "dfeeventonfe.h"
#include "dferetenvnfe.h"
#include "nfew_suporte.h"
#include "radudfeutil.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using nfewteste::conferirEsperado;
using nfewteste::errosDeEsquema;

// Serves two ends: it opens the fixtures that stand for whole answers, and it is the prefix
// expected on the text each event result keeps, although that text is cut from the middle of the
// answer, where no declaration stands.
const QString kDeclaracao = u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
// Holds the whole attribute, not just the address, so it can follow a tag name and a space
// directly and can also be handed as it is to the TConsReciDFe constructor.
const QString kNS = u("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");

// Only numero changes between calls, so a key is the same on every run and chave(2) in an
// expectation equals the text that comChaves puts in place of {CHAVE2}.
QString chave(int numero)
{
    return GerarChaveAcesso(35, u("11222333000181"), 1, QDateTime(QDate(2024, 5, 2), QTime(10, 0)), numero, 1,
                            10203040, 55);
}

// The keys of the fixtures: {CHAVE1} to {CHAVE3}.
QString comChaves(QString texto)
{
    // The token is built from the counter, so i = 2 replaces each {CHAVE2} with chave(2). Text
    // without tokens passes unchanged, which lets callers expand a fragment first and then hand it
    // to a builder that expands the whole answer again.
    for (int i = 1; i <= 3; ++i)
        texto.replace(u("{CHAVE%1}").arg(i), chave(i));
    return texto;
}

// Builds one retEvento with its {CHAVEn} tokens still in place; the caller has to pass the result
// through comChaves. The dest and extra fragments are inserted as raw XML, so they may hold
// several elements or none.
QString resultadoEvento(const char *id, const char *cOrgao, const char *cStat, const char *chave,
                        const char *tipo, const char *xEvento, const char *dest, const char *extra = "")
{
    // The place %2 is used twice, as cOrgao and as the last two digits of nProt: "35" gives
    // 135240000000135 and "91" gives 135240000000191. All values go in through one arg call, so a
    // percent sign inside a value is not taken for a place. xEvento alone is converted from UTF-8,
    // because it carries accents.
    return u("<retEvento versao=\"1.00\"><infEvento "
             "Id=\"%1\"><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic>"
             "<cOrgao>%2</cOrgao><cStat>%3</cStat><xMotivo>Evento registrado &amp; vinculado a NF-e</xMotivo>"
             "<chNFe>%4</chNFe><tpEvento>%5</tpEvento><xEvento>%6</xEvento><nSeqEvento>1</nSeqEvento>%7"
             "<dhRegEvento>2024-05-10T10:31:02-03:00</dhRegEvento><nProt>1352400000001%2</nProt>%8"
             "</infEvento></retEvento>")
        .arg(QLatin1String(id), QLatin1String(cOrgao), QLatin1String(cStat), QLatin1String(chave),
             QLatin1String(tipo), QString::fromUtf8(xEvento), QLatin1String(dest), QLatin1String(extra));
}

// An answer of the event service with two results.
QString retEnvEvento(const char *extraSegundo = "")
{
    // The two results differ on purpose: the first names its recipient by CNPJ and e-mail, the
    // second by CPF. extraSegundo goes into the second result alone, and since comChaves wraps the
    // whole text, key tokens inside it are expanded too.
    return comChaves(
        kDeclaracao + u("<retEnvEvento ") + kNS +
        u(" versao=\"1.00\"><idLote>42</idLote><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic>"
          "<cOrgao>35</cOrgao><cStat>128</cStat><xMotivo>Lote de Evento Processado</xMotivo>") +
        resultadoEvento("ID135240000000135", "35", "135", "{CHAVE1}", "110111", "Cancelamento registrado",
                        "<CNPJDest>10000000000307</CNPJDest><emailDest>compras@cliente.com.br</emailDest>") +
        resultadoEvento("ID135240000000191", "91", "136", "{CHAVE2}", "110110",
                        "Carta de Correção registrada", "<CPFDest>11144477735</CPFDest>", extraSegundo) +
        u("</retEnvEvento>"));
}

// A stored event of an interested party (two autXML) with its signature
// and result.
QString procEventoAtor()
{
    // The author is identified by CPF, while a CNPJ appears further on inside the first autXML. A
    // reader that searched the whole event for a CNPJ would therefore return 10000000000307 as the
    // author. The result's Id and its nProt also differ, so taking one for the other shows.
    return comChaves(
        u("<procEventoNFe ") + kNS + u(" versao=\"1.00\"><evento ") + kNS +
        u(" versao=\"1.00\"><infEvento Id=\"ID110150{CHAVE1}01\"><cOrgao>91</cOrgao><tpAmb>2</tpAmb>"
          "<CPF>11144477735</CPF><chNFe>{CHAVE1}</chNFe><dhEvento>2024-05-10T10:30:15-03:00</dhEvento>"
          "<tpEvento>110150</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
          "<detEvento versao=\"1.00\"><descEvento>Ator interessado na "
          "NF-e</descEvento><cOrgaoAutor>35</cOrgaoAutor>"
          "<tpAutor>1</tpAutor><verAplic>VX 4.0</verAplic><autXML><CNPJ>10000000000307</CNPJ></autXML>"
          "<autXML><CPF>52998224725</CPF></autXML><tpAutorizacao>0</tpAutorizacao></detEvento></infEvento>"
          "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference "
          "URI=\"#ID110150{CHAVE1}01\">"
          "<DigestValue>ZGlnZXN0</DigestValue></Reference></SignedInfo><SignatureValue>YXNzaW5hdHVyYQ==</"
          "SignatureValue>"
          "<KeyInfo><X509Data><X509Certificate>Y2VydGlmaWNhZG8=</X509Certificate></X509Data></KeyInfo></"
          "Signature>"
          "</evento>") +
        resultadoEvento("ID891240000000091", "91", "135", "{CHAVE1}", "110150", "Ator interessado registrado",
                        "<CNPJDest>10000000000307</CNPJDest>") +
        u("</procEventoNFe>"));
}

// Leaves its {CHAVEn} token for the caller to expand. n has to be 1 to 3, since comChaves knows
// just those keys and the minute is written as a zero followed by n.
QString protNFe(int n, const char *cStat = "100")
{
    // One number marks the whole protocol: n = 2 gives Id ID135240000000002, {CHAVE2}, minute
    // 10:02 and nProt 135240000000002. The xMotivo stays the authorisation text whatever cStat is
    // passed, so the status code alone tells a denied note here.
    return u("<protNFe versao=\"4.00\"><infProt "
             "Id=\"ID13524000000000%1\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4"
             "</verAplic><chNFe>{CHAVE%1}</chNFe><dhRecbto>2024-05-02T10:0%1:00-03:00</dhRecbto>"
             "<nProt>13524000000000%1</nProt><digVal>ZGlnZXN0bm90YTE=</digVal><cStat>%2</cStat>"
             "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>")
        .arg(n)
        .arg(QLatin1String(cStat));
}

// The cStat argument is the status of the batch; the three protocols keep their own, 100, 100 and
// 302. They are present for every batch status, so a reader that returns none of them has decided
// so by the status.
QString retConsReci(const char *cStat)
{
    // The arg call binds to the literal just before it, not to the whole sum, so the %1 places of
    // the protocols are not touched by it.
    return comChaves(
        kDeclaracao + u("<retConsReciNFe ") + kNS +
        u(" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><nRec>351000000012345"
          "</nRec><cStat>%1</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>"
          "<dhRecbto>2024-05-02T10:05:00-03:00</dhRecbto><cMsg>7</cMsg><xMsg>Mensagem da SEFAZ</xMsg>")
            .arg(QLatin1String(cStat)) +
        protNFe(1) + protNFe(2) + protNFe(3, "302") + u("</retConsReciNFe>"));
}

// Returns text with its key tokens unexpanded. seq goes into the Id suffix and into nSeqEvento of
// the event, for example 2 gives an Id ending in 02; the attached result is the same for every
// seq.
QString procEventoCancelamento(int seq)
{
    return u("<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID110111{CHAVE1}0%1\">"
             "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>{CHAVE1}</chNFe>"
             "<dhEvento>2024-05-10T10:30:15-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>%1</"
             "nSeqEvento>"
             "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
             "<nProt>135240000000001</nProt><xJust>Nota emitida com valores incorretos</xJust></detEvento>"
             "</infEvento></evento>")
               .arg(seq) +
           resultadoEvento("ID135240000000135", "35", "135", "{CHAVE1}", "110111", "Cancelamento registrado",
                           "") +
           u("</procEventoNFe>");
}

// The header names {CHAVE1} whatever protocol stands in corpo. corpo is joined after the arg call,
// so it is inserted as it stands, while any key tokens in it are still expanded by comChaves.
QString retConsSit(const char *cStat, const QString &corpo)
{
    return comChaves(
        kDeclaracao + u("<retConsSitNFe ") + kNS +
        u(" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>%1</cStat>"
          "<xMotivo>Situação da NF-e</xMotivo><cUF>35</cUF><dhRecbto>2024-05-11T08:00:00-03:00"
          "</dhRecbto><chNFe>{CHAVE1}</chNFe>")
            .arg(QLatin1String(cStat)) +
        corpo + u("</retConsSitNFe>"));
}

// Its date has no UTC offset, unlike the dates of the other fixtures, and its protocol number ends
// in 099, so it can't be confused with the 001 of the authorisation beside it.
QString retCancNFe()
{
    return u("<retCancNFe versao=\"2.00\"><infCanc "
             "Id=\"ID135240000000099\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL_006"
             "</verAplic><cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>35</cUF>"
             "<chNFe>{CHAVE1}</chNFe><dhRecbto>2024-05-03T09:00:00</dhRecbto><nProt>135240000000099</nProt>"
             "</infCanc></retCancNFe>");
}

// Holds no key and no protocol, just the receipt number inside infRec; the date of receipt stands
// outside that group.
QString retEnviNFe()
{
    return kDeclaracao + u("<retEnviNFe ") + kNS +
           u(" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>103</cStat>"
             "<xMotivo>Lote recebido com "
             "sucesso</xMotivo><cUF>35</cUF><dhRecbto>2024-05-02T10:00:30-03:00</dhRecbto>"
             "<infRec><nRec>351000000012345</nRec><tMed>1</tMed></infRec></retEnviNFe>");
}

// ---------------------------------------------------------------------------

TEST(DfeRetEventoNFe, DoisResultadosEmOrdem)
{
    // The text is kept in a variable so that the schema check and the reader see the same answer.
    const QString texto = retEnvEvento();
    // The fixture is checked against the schema before it is read, so a later failure points at
    // the reader and not at a malformed answer.
    EXPECT_EQ(errosDeEsquema(texto, u("schemas/nfe/retEnvEvento_v1.00.xsd")).toStdString(), "")
        << "a real-shaped answer";

    TRetEventoNFe r;
    r.Leitor.Arquivo = texto;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, u("1.00"));
    EXPECT_EQ(r.idLote, 42);
    EXPECT_EQ(r.tpAmb, taHomologacao);
    EXPECT_EQ(r.cOrgao, 35);
    EXPECT_EQ(r.cStat, 128);
    EXPECT_EQ(r.xMotivo, u("Lote de Evento Processado"));
    // Each result also has an element called infEvento. This shows that the reader does not take
    // one of them for the infEvento of an event proper.
    EXPECT_EQ(r.InfEvento.Id, QString()) << "an answer holds no event";
    // Asserted and not just expected, because the next lines dereference items 0 and 1.
    ASSERT_EQ(r.RetInfEvento.Count(), 2);

    const TRetInfEvento &a = r.RetInfEvento.Items(0)->RetInfEvento;
    const TRetInfEvento &b = r.RetInfEvento.Items(1)->RetInfEvento;
    EXPECT_EQ(a.Id, u("ID135240000000135"));
    EXPECT_EQ(a.cStat, 135);
    // The fixture writes the ampersand as an entity, so the field holds decoded text, not the raw
    // characters of the XML.
    EXPECT_EQ(a.xMotivo, u("Evento registrado & vinculado a NF-e"));
    EXPECT_EQ(a.chNFe, chave(1));
    EXPECT_EQ(a.tpEvento, teCancelamento);
    EXPECT_EQ(a.CNPJDest, u("10000000000307"));
    EXPECT_EQ(a.emailDest, u("compras@cliente.com.br"));
    // The expected value is built with an offset of -10800 seconds. QDateTime compares instants,
    // so the result does not depend on the time zone of the machine running the test.
    EXPECT_EQ(a.dhRegEvento, QDateTime(QDate(2024, 5, 10), QTime(10, 31, 2), Qt::OffsetFromUTC, -3 * 3600));
    EXPECT_EQ(a.nProt, u("135240000000135"));
    EXPECT_EQ(b.Id, u("ID135240000000191"));
    EXPECT_EQ(b.cOrgao, 91);
    EXPECT_EQ(b.tpEvento, teCCe);
    EXPECT_EQ(b.xEvento, u("Carta de Correção registrada"));
    EXPECT_EQ(b.CNPJDest, u("11144477735")) << "CPFDest read into CNPJDest";
    EXPECT_EQ(b.chNFe, chave(2));

    // Each result keeps its own element, declared as UTF-8.
    EXPECT_TRUE(a.XML.startsWith(kDeclaracao + u("<infEvento Id=\"ID135240000000135\">")));
    EXPECT_TRUE(a.XML.endsWith(u("</infEvento>")));
    // The second key occurs in the second result alone, so its absence proves that the kept text
    // stops at its own end tag and does not run on into the next element.
    EXPECT_FALSE(a.XML.contains(chave(2)));
    EXPECT_TRUE(b.XML.startsWith(kDeclaracao + u("<infEvento Id=\"ID135240000000191\">")));

    // Keys still pending, in order.
    TRetEventoNFe p;
    // The two chNFePend elements are put into the second result alone, which lets the next checks
    // show that pending keys belong to one result and do not leak into its neighbour.
    p.Leitor.Arquivo = retEnvEvento("<chNFePend>{CHAVE2}</chNFePend><chNFePend>{CHAVE3}</chNFePend>");
    ASSERT_TRUE(p.LerXml());
    EXPECT_EQ(p.RetInfEvento.Items(0)->RetInfEvento.RetchNFePend.Count(), 0);
    const TRetchNFePendCollection &pend = p.RetInfEvento.Items(1)->RetInfEvento.RetchNFePend;
    ASSERT_EQ(pend.Count(), 2);
    EXPECT_EQ(pend.Items(0)->chNFePend, chave(2));
    EXPECT_EQ(pend.Items(1)->chNFePend, chave(3));
}

// Reads one stored event through two routes: straight into TRetEventoNFe, and through TEventoNFe,
// which copies it into a new batch item. The two keep different amounts of it, which the second
// half pins down.
TEST(DfeRetEventoNFe, EventoArmazenadoComAutXML)
{
    const QString texto = procEventoAtor();
    TRetEventoNFe r;
    r.Leitor.Arquivo = texto;
    ASSERT_TRUE(r.LerXml());
    const TInfEvento &ev = r.InfEvento;
    EXPECT_EQ(ev.Id, u("ID110150") + chave(1) + u("01"));
    EXPECT_EQ(ev.cOrgao(), 91);
    EXPECT_EQ(ev.CNPJ, u("11144477735")) << "the author's CPF, not the CNPJ of an autXML entry";
    EXPECT_EQ(ev.tpEvento, teAtorInteressadoNFe);
    EXPECT_EQ(ev.dhEvento, QDateTime(QDate(2024, 5, 10), QTime(10, 30, 15), Qt::OffsetFromUTC, -3 * 3600));
    // The text says 1.00 but the field reads 1, so it does not keep the digits as sent. Comparing
    // this field with the text of an event would fail.
    EXPECT_EQ(ev.verEvento, u("1"));
    EXPECT_EQ(ev.DetEvento.cOrgaoAutor, 35);
    EXPECT_EQ(ev.DetEvento.verAplic, u("VX 4.0"));
    // The code 0 in the fixture is a real value of tpAutorizacao, mapped to its enumerator.
    EXPECT_EQ(ev.DetEvento.tpAutorizacao, autNaoPermite);
    ASSERT_EQ(ev.DetEvento.autXML.Count(), 2);
    EXPECT_EQ(ev.DetEvento.autXML.Items(0)->CNPJCPF, u("10000000000307"));
    EXPECT_EQ(ev.DetEvento.autXML.Items(1)->CNPJCPF, u("52998224725"));
    // The reference is the event's Id with a leading #, which ties the signature to the infEvento
    // it covers.
    EXPECT_EQ(r.Signature.URI, u("#ID110150") + chave(1) + u("01"));
    EXPECT_EQ(r.Signature.DigestValue, u("ZGlnZXN0"));
    EXPECT_EQ(r.Signature.SignatureValue, u("YXNzaW5hdHVyYQ=="));
    EXPECT_EQ(r.Signature.X509Certificate, u("Y2VydGlmaWNhZG8="));
    ASSERT_EQ(r.RetInfEvento.Count(), 1);
    EXPECT_EQ(r.RetInfEvento.Items(0)->RetInfEvento.nProt, u("135240000000191"));

    // Loaded into a batch: appended, with the signature and the first autXML.
    TEventoNFe lote;
    // An item is already present before the load, so a count of 2 proves that loading appends and
    // does not replace what the batch held.
    lote.InfEvento.New();
    ASSERT_TRUE(lote.LerXMLFromString(texto));
    ASSERT_EQ(lote.InfEvento.Count(), 2);
    const TInfEventoCollectionItem *item = lote.InfEvento.Items(1);
    // The item keeps the entire input, wrapper, signature and result included, whereas the text of
    // a result further down is cut to its infEvento and given a declaration.
    EXPECT_EQ(item->XML, texto);
    EXPECT_EQ(item->InfEvento.Id, ev.Id);
    EXPECT_EQ(item->InfEvento.CNPJ, u("11144477735"));
    // The fixture has no xCondUso element, so the text found here does not come from the stored
    // event but from the setter.
    EXPECT_EQ(item->InfEvento.DetEvento.xCondUso(), TDetEvento::CondicoesDeUsoCCe())
        << "set through SetxCondUso";
    // Just the first of the two autXML entries reaches the batch, while the direct read above
    // keeps both. Code that needs the whole list has to take it from TRetEventoNFe.
    ASSERT_EQ(item->InfEvento.DetEvento.autXML.Count(), 1);
    EXPECT_EQ(item->InfEvento.DetEvento.autXML.Items(0)->CNPJCPF, u("10000000000307"));
    EXPECT_EQ(item->Signature.DigestValue, u("ZGlnZXN0"));
    EXPECT_EQ(item->Signature.URI, r.Signature.URI);
    // A batch item has room for one result, not a collection, so its fields are reached without an
    // index.
    EXPECT_EQ(item->RetInfEvento.cStat, 135);
    EXPECT_EQ(item->RetInfEvento.nProt, u("135240000000191"));
    EXPECT_TRUE(item->RetInfEvento.XML.startsWith(kDeclaracao + u("<infEvento Id=\"ID891240000000091\">")));

    // Text that is no event still appends an empty item.
    EXPECT_FALSE(lote.LerXMLFromString(u("<nada/>")));
    // A false return does not undo the append: the count goes from 2 to 3, and the new item keeps
    // the text it was given with an empty event. A caller that loads several texts has to allow
    // for such items.
    ASSERT_EQ(lote.InfEvento.Count(), 3);
    EXPECT_EQ(lote.InfEvento.Items(2)->XML, u("<nada/>"));
    EXPECT_EQ(lote.InfEvento.Items(2)->InfEvento.Id, QString());
}

TEST(DfeRetEventoNFe, EPECLidoDeVolta)
{
    // The values of an NFC-e EPEC stand after its recipient group.
    TRetEventoNFe nfce;
    // The input is a bare evento, with no procEventoNFe around it, no declaration and no result.
    // The author has a CNPJ and the recipient a CPF, and vNF and vICMS come after the end of dest,
    // so a reader that stays inside that group misses them.
    nfce.Leitor.Arquivo = comChaves(
        u("<evento versao=\"1.00\"><infEvento Id=\"ID110140{CHAVE1}01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb>"
          "<CNPJ>11222333000181</CNPJ><chNFe>{CHAVE1}</chNFe><dhEvento>2024-05-10T10:30:15-03:00</dhEvento>"
          "<tpEvento>110140</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento "
          "versao=\"1.00\">"
          "<descEvento>EPEC</descEvento><cOrgaoAutor>35</cOrgaoAutor><tpAutor>1</tpAutor><verAplic>VX</"
          "verAplic>"
          "<dhEmi>2024-05-10T09:00:15-03:00</dhEmi><tpNF>1</tpNF><IE>111222333444</IE><dest><UF>SP</UF>"
          "<CPF>11144477735</CPF></dest><vNF>80.00</vNF><vICMS>14.40</vICMS></detEvento></infEvento></"
          "evento>"));
    ASSERT_TRUE(nfce.LerXml());
    const TDetEvento &d = nfce.InfEvento.DetEvento;
    EXPECT_EQ(nfce.InfEvento.CNPJ, u("11222333000181"));
    EXPECT_EQ(d.tpNF, tnSaida);
    EXPECT_EQ(d.IE, u("111222333444"));
    EXPECT_EQ(d.Destinatario.UF, u("SP"));
    // CNPJCPF takes whichever document the recipient has; here it is the CPF, while the author's
    // CNPJ is checked separately above.
    EXPECT_EQ(d.Destinatario.CNPJCPF, u("11144477735"));
    EXPECT_EQ(d.vNF, rtl::Currency(80.0));
    EXPECT_EQ(d.vICMS, rtl::Currency(14.4));
    EXPECT_EQ(d.dhEmi, QDateTime(QDate(2024, 5, 10), QTime(9, 0, 15), Qt::OffsetFromUTC, -3 * 3600));
    // Having no result is not an error: LerXml returned true and the collection is simply empty.
    EXPECT_EQ(nfce.RetInfEvento.Count(), 0);
}

TEST(DfeRetEnvNFe, RespostaDoLote)
{
    TretEnvNFe r;
    r.Leitor.Arquivo = retEnviNFe();
    EXPECT_EQ(errosDeEsquema(r.Leitor.Arquivo, u("schemas/nfe/retEnviNFe_v4.00.xsd")).toStdString(), "");
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, u("4.00"));
    EXPECT_EQ(r.tpAmb, taHomologacao);
    EXPECT_EQ(r.cStat, 103);
    EXPECT_EQ(r.cUF, 35);
    EXPECT_EQ(r.verAplic, u("SP_NFE_PL009_V4"));
    EXPECT_EQ(r.xMotivo, u("Lote recebido com sucesso"));
    EXPECT_EQ(r.InfREC.nRec, u("351000000012345"));
    // In the answer dhRecbto is a sibling of infRec, yet the model stores it inside InfREC
    // together with the receipt number.
    EXPECT_EQ(r.InfREC.dhRecbto, QDateTime(QDate(2024, 5, 2), QTime(10, 0, 30), Qt::OffsetFromUTC, -3 * 3600));
    EXPECT_EQ(r.InfREC.tMed, 1);

    TretEnvNFe sem;
    // This answer shares tpAmb, cStat, cUF and other names with the batch answer, so the refusal
    // rests on the root element and not on missing fields.
    sem.Leitor.Arquivo = retConsReci("104");
    EXPECT_FALSE(sem.LerXml());
}

TEST(DfeConsReciDFe, PedidoDouradoENoEsquema)
{
    // The last argument completes the root name: NFe gives consReciNFe, and MDFe further down
    // gives consReciMDFe. The namespace attribute comes from the caller.
    TConsReciDFe c(u("4.00"), kNS, u("NFe"));
    c.tpAmb = taHomologacao;
    c.nRec = u("351000000012345");
    EXPECT_TRUE(c.GerarXML());
    const QString esperado = u("<consReciNFe ") + kNS +
                             u(" versao=\"4.00\"><tpAmb>2</tpAmb><nRec>351000000012345</nRec></consReciNFe>");
    // Compared as a whole string, so the order of the elements, the attributes and the absence of
    // an XML declaration are all fixed by this check.
    EXPECT_EQ(c.Gerador.ArquivoFormatoXML, esperado);
    EXPECT_EQ(
        errosDeEsquema(c.Gerador.ArquivoFormatoXML, u("schemas/nfe/consReciNFe_v4.00.xsd")).toStdString(),
        "");

    // Fourteen digits: written all the same, one size alert, false.
    TConsReciDFe curto(u("4.00"), kNS, u("NFe"));
    // One digit fewer than the valid receipt number above. The environment is left at its default,
    // and the single alert counted below shows that this raises none of its own.
    curto.nRec = u("35100000001234");
    EXPECT_FALSE(curto.GerarXML());
    // A false return does not mean an empty document: the text is still complete, so a caller has
    // to look at the return value and not at whether there is text to send.
    EXPECT_TRUE(curto.Gerador.ArquivoFormatoXML.contains(u("<nRec>35100000001234</nRec>")));
    // Asserted because first() on an empty list is not allowed.
    ASSERT_EQ(curto.Gerador.ListaDeAlertas.size(), 1);
    EXPECT_TRUE(curto.Gerador.ListaDeAlertas.first().contains(u("Tamanho menor que o mínimo permitido")));

    // The MDF-e form.
    TConsReciDFe mdfe(u("3.00"), u("xmlns=\"http://www.portalfiscal.inf.br/mdfe\""), u("MDFe"));
    mdfe.nRec = u("351000000012345");
    EXPECT_TRUE(mdfe.GerarXML());
    EXPECT_TRUE(mdfe.Gerador.ArquivoFormatoXML.startsWith(u("<consReciMDFe xmlns=")));
    EXPECT_TRUE(mdfe.Gerador.ArquivoFormatoXML.endsWith(u("</consReciMDFe>")));
}

TEST(DfeConsReciDFe, RespostaComProtocolos)
{
    // The argument chooses which root the reader looks for, as it does for the request.
    TRetConsReciDFe r(u("NFe"));
    r.Leitor.Arquivo = retConsReci("104");
    EXPECT_EQ(errosDeEsquema(r.Leitor.Arquivo, u("schemas/nfe/retConsReciNFe_v4.00.xsd")).toStdString(), "");
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, u("4.00"));
    EXPECT_EQ(r.nRec, u("351000000012345"));
    EXPECT_EQ(r.cStat, 104);
    EXPECT_EQ(r.cUF, 35);
    EXPECT_EQ(r.cMsg, 7);
    EXPECT_EQ(r.xMsg, u("Mensagem da SEFAZ"));
    ASSERT_EQ(r.ProtDFe.Count(), 3);
    // Item i comes from protNFe(i + 1): item 0 has chave(1), a number ending in 1 and the time
    // 10:01, item 2 has chave(3) and 10:03. Any change of order or mixing of fields between
    // protocols fails here.
    for (int i = 0; i < 3; ++i) {
        const TProtDFeCollectionItem *p = r.ProtDFe.Items(i);
        EXPECT_EQ(p->chDFe, chave(i + 1));
        EXPECT_EQ(p->Id, u("ID13524000000000%1").arg(i + 1));
        EXPECT_EQ(p->nProt, u("13524000000000%1").arg(i + 1));
        EXPECT_EQ(p->dhRecbto, QDateTime(QDate(2024, 5, 2), QTime(10, i + 1), Qt::OffsetFromUTC, -3 * 3600));
        EXPECT_EQ(p->tpAmb, taHomologacao);
        EXPECT_EQ(p->digVal, u("ZGlnZXN0bm90YTE="));
        // The protocol's text starts at its own tag, without the declaration that the event
        // results put in front of theirs.
        EXPECT_TRUE(p->XMLprot.startsWith(u("<protNFe versao=\"4.00\"><infProt")));
        EXPECT_TRUE(p->XMLprot.endsWith(u("</protNFe>")));
        EXPECT_TRUE(p->XMLprot.contains(chave(i + 1)));
    }
    // The batch status is 104, yet this note is denied with 302: the outcome of a note has to be
    // read from its own protocol, not from the status of the batch.
    EXPECT_EQ(r.ProtDFe.Items(2)->cStat, 302);
    EXPECT_EQ(r.ProtDFe.Items(0)->cStat, 100);

    TRetConsReciDFe emProcessamento(u("NFe"));
    // The fixture still contains three protocols under status 105. The reader returns true and
    // leaves the collection empty, so protocols are taken according to the batch status.
    emProcessamento.Leitor.Arquivo = retConsReci("105");
    ASSERT_TRUE(emProcessamento.LerXml());
    EXPECT_EQ(emProcessamento.cStat, 105);
    EXPECT_EQ(emProcessamento.ProtDFe.Count(), 0);

    // A protocol without infProt keeps only its text.
    TRetConsReciDFe semInf(u("NFe"));
    // The answer is cut down to what the reader needs: the root, a status of 104 and one protNFe
    // whose content is unknown to it. The item is added all the same, with empty fields.
    semInf.Leitor.Arquivo = u("<retConsReciNFe versao=\"4.00\"><cStat>104</cStat><protNFe versao=\"4.00\">"
                              "<x>1</x></protNFe></retConsReciNFe>");
    ASSERT_TRUE(semInf.LerXml());
    ASSERT_EQ(semInf.ProtDFe.Count(), 1);
    EXPECT_EQ(semInf.ProtDFe.Items(0)->XMLprot, u("<protNFe versao=\"4.00\"><x>1</x></protNFe>"));
    EXPECT_EQ(semInf.ProtDFe.Items(0)->chDFe, QString());

    TRetConsReciDFe mdfe(u("MDFe"));
    mdfe.Leitor.Arquivo = r.Leitor.Arquivo;
    EXPECT_FALSE(mdfe.LerXml()) << "an NF-e answer has no retConsReciMDFe";
}

TEST(DfeConsSitNFe, PedidoNoEsquema)
{
    TConsSitNFe c;
    c.tpAmb = taHomologacao;
    c.chNFe = chave(1);
    c.Versao = u("4.00");
    EXPECT_TRUE(c.GerarXML());
    // No namespace was given to this class, so it writes the attribute itself, unlike
    // TConsReciDFe.
    EXPECT_EQ(c.Gerador.ArquivoFormatoXML,
              u("<consSitNFe ") + kNS +
                  u(" versao=\"4.00\"><tpAmb>2</tpAmb><xServ>CONSULTAR</xServ><chNFe>") + chave(1) +
                  u("</chNFe></consSitNFe>"));
    EXPECT_EQ(
        errosDeEsquema(c.Gerador.ArquivoFormatoXML, u("schemas/nfe/consSitNFe_v4.00.xsd")).toStdString(), "");

    TConsSitNFe errado;
    errado.chNFe = u("35-24");
    EXPECT_FALSE(errado.GerarXML());
    // The alerts are joined into the failure message, so if the count changes the message shows
    // which ones were raised.
    EXPECT_EQ(errado.Gerador.ListaDeAlertas.size(), 2)
        << errado.Gerador.ListaDeAlertas.join(u("\n")).toStdString();
}

TEST(DfeConsSitNFe, RespostasDeSituacao)
{
    // 100: the protocol only.
    {
        TRetConsSitNFe r;
        r.Leitor.Arquivo = retConsSit("100", comChaves(protNFe(1)));
        EXPECT_EQ(errosDeEsquema(r.Leitor.Arquivo, u("schemas/nfe/retConsSitNFe_v4.00.xsd")).toStdString(),
                  "");
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.cStat, 100);
        EXPECT_EQ(r.xMotivo, u("Situação da NF-e"));
        EXPECT_EQ(r.chNFe, chave(1));
        // This is the date of the query, 11 May; the protocol inside has its own date of 2 May, so
        // the two can't be swapped unnoticed.
        EXPECT_EQ(r.dhRecbto, QDateTime(QDate(2024, 5, 11), QTime(8, 0), Qt::OffsetFromUTC, -3 * 3600));
        EXPECT_EQ(r.ProcNFe.nProt, u("135240000000001"));
        EXPECT_EQ(r.ProcNFe.chNFe, chave(1));
        EXPECT_EQ(r.ProcNFe.cStat, 100);
        EXPECT_EQ(r.ProcNFe.digVal, u("ZGlnZXN0bm90YTE="));
        // The kept text equals the fixture fragment character for character, with no declaration
        // added.
        EXPECT_EQ(r.XMLprotNFe, comChaves(protNFe(1)));
        // Zero is how the model says that the answer brought no cancellation.
        EXPECT_EQ(r.RetCancNFe.cStat, 0);
        EXPECT_EQ(r.RetEventoNFe.Count(), 0);
    }
    // 101 of the older layout: protocol and infCanc.
    {
        TRetConsSitNFe r;
        // The header, the protocol and the cancellation each carry cStat and nProt, or one of
        // them. The values differ between protocol and cancellation, so the checks show that each
        // group is read from its own element.
        r.Leitor.Arquivo = retConsSit("101", comChaves(protNFe(1) + retCancNFe()));
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.ProcNFe.nProt, u("135240000000001"));
        EXPECT_EQ(r.RetCancNFe.cStat, 101);
        EXPECT_EQ(r.RetCancNFe.nProt, u("135240000000099"));
        EXPECT_EQ(r.RetCancNFe.chNFe, chave(1));
        EXPECT_EQ(r.RetCancNFe.verAplic, u("SP_NFE_PL_006"));
        EXPECT_EQ(r.RetCancNFe.xMotivo, u("Cancelamento de NF-e homologado"));
        EXPECT_EQ(r.RetCancNFe.cUF, 35);
        // The text has no offset, so the expected value is a plain local time as well.
        EXPECT_EQ(r.RetCancNFe.dhRecbto, QDateTime(QDate(2024, 5, 3), QTime(9, 0)));
    }
    // 217: not found; the protocol of the model is left as it was.
    {
        TRetConsSitNFe r;
        // Both fields are filled beforehand to tell apart what the read leaves alone from what it
        // resets: ProcNFe keeps its old number, while the cStat of 55 goes back to 0.
        r.ProcNFe.nProt = u("protocolo anterior");
        r.RetCancNFe.cStat = 55;
        r.Leitor.Arquivo = retConsSit("217", comChaves(protNFe(1)));
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.cStat, 217);
        EXPECT_EQ(r.ProcNFe.nProt, u("protocolo anterior"));
        // The answer does contain a protocol with a key. The empty field shows that it was skipped
        // under status 217, not read and then partly restored.
        EXPECT_EQ(r.ProcNFe.chNFe, QString());
        EXPECT_EQ(r.XMLprotNFe, QString());
        EXPECT_EQ(r.RetCancNFe.cStat, 0);
    }
    // Two registered events, each read by its own reader; a new read empties the list.
    {
        TRetConsSitNFe r;
        // The two events differ just by sequence number, so the loop below can tell them apart and
        // check that they stay in the order of the answer.
        const QString eventos = comChaves(procEventoCancelamento(1) + procEventoCancelamento(2));
        r.Leitor.Arquivo = retConsSit("101", comChaves(protNFe(1)) + eventos);
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.RetCancNFe.cStat, 0) << "no infCanc in a 4.00 answer";
        ASSERT_EQ(r.RetEventoNFe.Count(), 2);
        for (int i = 0; i < 2; ++i) {
            const TRetEventoNFe &e = r.RetEventoNFe.Items(i)->RetEventoNFe;
            EXPECT_EQ(e.InfEvento.nSeqEvento, i + 1);
            EXPECT_EQ(e.InfEvento.tpEvento, teCancelamento);
            EXPECT_EQ(e.InfEvento.DetEvento.xJust, u("Nota emitida com valores incorretos"));
            ASSERT_EQ(e.RetInfEvento.Count(), 1);
            EXPECT_EQ(e.RetInfEvento.Items(0)->RetInfEvento.cStat, 135);
            EXPECT_TRUE(e.XML.startsWith(u("<procEventoNFe versao=\"1.00\"><evento")));
            EXPECT_TRUE(e.XML.endsWith(u("</procEventoNFe>")));
            // Each item has a reader of its own, whose input is just its procEventoNFe element.
            // That keeps the fields of the first event from being filled with values of the
            // second.
            EXPECT_EQ(e.XML, e.Leitor.Arquivo);
        }
        // The same object is used again without being cleared by the caller; the two events of the
        // first read must not remain.
        r.Leitor.Arquivo = retConsSit("100", comChaves(protNFe(1)));
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.RetEventoNFe.Count(), 0);
    }
    // The synchronous batch answer renamed by the batch operation.
    {
        TRetConsSitNFe r;
        // Turns the batch answer into a situation answer in three steps: the receipt group gives
        // way to a protocol, the root is renamed in both its tags, and the status becomes 104, the
        // one under which protocols are expected.
        QString lote = comChaves(retEnviNFe())
                           .replace(u("<infRec><nRec>351000000012345</nRec><tMed>1</tMed></infRec>"),
                                    comChaves(protNFe(2)));
        lote.replace(u("retEnviNFe"), u("retConsSitNFe"));
        lote.replace(u("<cStat>103</cStat>"), u("<cStat>104</cStat>"));
        r.Leitor.Arquivo = lote;
        ASSERT_TRUE(r.LerXml());
        // This answer has no chNFe in its header, so the key can come from nowhere but the
        // protocol, which is the second one.
        EXPECT_EQ(r.chNFe, chave(2));
        EXPECT_EQ(r.ProcNFe.nProt, u("135240000000002"));
    }
}

TEST(DfeRespostas, SemARaizDaFalso)
{
    // The cases are an empty text, another root, text that is not XML, a known root that is never
    // closed, and an envelope with nothing in its body. Each of the four readers has to return
    // false for all of them.
    for (const QString &texto :
         {QString(), u("<retorno/>"), u("não é XML"), u("<retConsSitNFe versao=\"4.00\">"),
          u("<soap:Envelope><soap:Body></soap:Body></soap:Envelope>")}) {
        SCOPED_TRACE(texto.toStdString());
        TRetEventoNFe e;
        e.Leitor.Arquivo = texto;
        EXPECT_FALSE(e.LerXml());
        TretEnvNFe l;
        l.Leitor.Arquivo = texto;
        EXPECT_FALSE(l.LerXml());
        TRetConsReciDFe r(u("NFe"));
        r.Leitor.Arquivo = texto;
        EXPECT_FALSE(r.LerXml());
        TRetConsSitNFe s;
        s.Leitor.Arquivo = texto;
        EXPECT_FALSE(s.LerXml());
    }
}

// Every cut of each real answer is read without an exception; a cut that
// loses the root's end tag gives false, and what is read is whole.
TEST(DfeRespostas, RespostasTruncadas)
{
    struct Resposta
    {
        const char *nome;
        QString texto;
        QString raiz; // end tag whose loss makes the reading false; empty: events
        // Runs one reader on a text, checks what it kept, and returns the reader's own verdict. It
        // has a return value, so the checks inside are EXPECT ones; the ASSERT macros return
        // without a value and would not compile there.
        std::function<bool(const QString &)> ler;
    };
    const std::vector<Resposta> respostas = {
        {"retEnvEvento", retEnvEvento(), QString(),
         [](const QString &t) {
             TRetEventoNFe r;
             r.Leitor.Arquivo = t;
             const bool ok = r.LerXml();
             // Runs whether or not the read succeeded: a result cut in half must not be in the
             // collection at all, so each one found has both its start and its end.
             for (const auto &i : r.RetInfEvento) {
                 EXPECT_TRUE(i.RetInfEvento.XML.startsWith(kDeclaracao));
                 EXPECT_TRUE(i.RetInfEvento.XML.endsWith(u("</infEvento>")));
             }
             return ok;
         }},
        {"procEventoNFe", procEventoAtor(), QString(),
         [](const QString &t) {
             TEventoNFe lote;
             const bool ok = lote.LerXMLFromString(t);
             // One item per call, even for the empty text at cut 0, in line with the append shown
             // for text that is no event.
             EXPECT_EQ(lote.InfEvento.Count(), 1);
             return ok;
         }},
        {"retEnviNFe", retEnviNFe(), u("</retEnviNFe>"),
         [](const QString &t) {
             TretEnvNFe r;
             r.Leitor.Arquivo = t;
             return r.LerXml();
         }},
        {"retConsReciNFe", retConsReci("104"), u("</retConsReciNFe>"),
         [](const QString &t) {
             TRetConsReciDFe r(u("NFe"));
             r.Leitor.Arquivo = t;
             const bool ok = r.LerXml();
             for (const auto &p : r.ProtDFe)
                 EXPECT_TRUE(p.XMLprot.endsWith(u("</protNFe>")));
             return ok;
         }},
        {"retConsSitNFe", retConsSit("101", comChaves(protNFe(1) + retCancNFe() + procEventoCancelamento(1))),
         u("</retConsSitNFe>"),
         [](const QString &t) {
             TRetConsSitNFe r;
             r.Leitor.Arquivo = t;
             const bool ok = r.LerXml();
             // Empty is allowed, because the cut may fall before the end of the protocol; a
             // partial protocol is not.
             EXPECT_TRUE(r.XMLprotNFe.isEmpty() || r.XMLprotNFe.endsWith(u("</protNFe>")));
             return ok;
         }},
    };
    for (const Resposta &resp : respostas) {
        SCOPED_TRACE(resp.nome);
        // The whole text has to be read as true first; otherwise a reader that refused everything
        // would pass the cuts below.
        EXPECT_NO_THROW(EXPECT_TRUE(resp.ler(resp.texto)));
        int falsos = 0;
        // The cut goes from 0 to one character short of the full text, so the complete answer is
        // not among the parts. Each step is a full parse, so the time grows fast with the size of
        // the fixtures.
        for (qsizetype corte = 0; corte < resp.texto.size(); ++corte) {
            const QString parte = resp.texto.left(corte);
            bool ok = false;
            EXPECT_NO_THROW(ok = resp.ler(parte)) << corte;
            // In the three answers that name a root, its end tag is the last thing in the text, so
            // every cut loses it and has to give false. The event answers leave raiz empty and are
            // exempt.
            if (!resp.raiz.isEmpty() && !parte.contains(resp.raiz)) {
                EXPECT_FALSE(ok) << corte;
            }
            falsos += ok ? 0 : 1;
        }
        // For the event answers this is the one check on the return value of the cuts: at least
        // one of them has to be refused.
        EXPECT_GT(falsos, 0);
    }
}

// Damaged values: a date that is none makes the reading false, and what was
// read before stays; nothing raises.
TEST(DfeRespostas, RespostasCorrompidas)
{
    struct Caso
    {
        const char *nome;
        QString texto;
        // Returns nothing, so the checks inside may use ASSERT and stop before an item that is not
        // there.
        std::function<void(const QString &)> conferir;
    };
    // The replaced text is chosen to hit one place. Both event results have the same date, for
    // instance, so the first case includes the protocol number ending in 191 to damage the second
    // alone.
    const std::vector<Caso> casos = {
        {"data do resultado do evento",
         QString(retEnvEvento())
             .replace(u("2024-05-10T10:31:02-03:00</dhRegEvento><nProt>135240000000191"),
                      u("2024-1X-10T10:31:02-03:00</dhRegEvento><nProt>135240000000191")),
         [](const QString &t) {
             TRetEventoNFe r;
             r.Leitor.Arquivo = t;
             EXPECT_FALSE(r.LerXml());
             EXPECT_EQ(r.cStat, 128);
             ASSERT_EQ(r.RetInfEvento.Count(), 2);
             EXPECT_EQ(r.RetInfEvento.Items(0)->RetInfEvento.nProt, u("135240000000135"));
             // The item of the damaged result exists, but nProt follows the date in the layout and
             // stays empty, because the reading stopped there. The first result was finished
             // before that and is complete.
             EXPECT_EQ(r.RetInfEvento.Items(1)->RetInfEvento.nProt, QString());
         }},
        {"data do evento armazenado",
         QString(procEventoAtor()).replace(u("<dhEvento>2024-05-10"), u("<dhEvento>2024-02-30")),
         [](const QString &t) {
             TEventoNFe lote;
             // The date 2024-02-30 has the right form but is no day of the calendar, so checking
             // the pattern alone would let it through.
             EXPECT_FALSE(lote.LerXMLFromString(t));
             ASSERT_EQ(lote.InfEvento.Count(), 1);
             EXPECT_EQ(lote.InfEvento.Items(0)->InfEvento.chNFe, chave(1));
             // nSeqEvento is 1 in the text but comes after the bad date, so it keeps its 0, while
             // chNFe, which comes before, is filled.
             EXPECT_EQ(lote.InfEvento.Items(0)->InfEvento.nSeqEvento, 0);
         }},
        {"data do protocolo do recibo",
         QString(retConsReci("104")).replace(u("2024-05-02T10:02:00"), u("ontem")),
         [](const QString &t) {
             TRetConsReciDFe r(u("NFe"));
             r.Leitor.Arquivo = t;
             EXPECT_FALSE(r.LerXml());
             // The date 10:02 belongs to the second protocol: the first is complete, the second
             // was added before its date failed, and the third was not reached.
             ASSERT_EQ(r.ProtDFe.Count(), 2);
             EXPECT_EQ(r.ProtDFe.Items(0)->nProt, u("135240000000001"));
         }},
        {"data da situação",
         QString(retConsSit("100", comChaves(protNFe(1)))).replace(u("2024-05-11T08"), u("2024-05-11T25")),
         [](const QString &t) {
             TRetConsSitNFe r;
             r.Leitor.Arquivo = t;
             EXPECT_FALSE(r.LerXml());
             EXPECT_EQ(r.cStat, 100);
             // Here the damage, an hour of 25, is in the header. The status before it is kept, and
             // the protocol after it is not read at all.
             EXPECT_EQ(r.ProcNFe.nProt, QString());
         }},
        {"aspas do atributo sem fecho",
         QString(retEnvEvento()).replace(u("Id=\"ID135240000000135\""), u("Id=\"ID135240000000135")),
         [](const QString &t) {
             TRetEventoNFe r;
             r.Leitor.Arquivo = t;
             // The lost quote is in the Id of the first result. The reader is no validator: it
             // still returns true, finds both results and reads the Id of the second correctly.
             EXPECT_TRUE(r.LerXml());
             ASSERT_EQ(r.RetInfEvento.Count(), 2);
             EXPECT_EQ(r.RetInfEvento.Items(1)->RetInfEvento.Id, u("ID135240000000191"));
         }},
        {"números com letras", QString(retEnviNFe()).replace(u("<tMed>1</tMed>"), u("<tMed>um</tMed>")),
         [](const QString &t) {
             TretEnvNFe r;
             r.Leitor.Arquivo = t;
             EXPECT_TRUE(r.LerXml());
             // A number that can't be read becomes 0 and the reading goes on, unlike a bad date,
             // which ends it with false. A 0 here may therefore mean damaged text as well as a
             // real zero.
             EXPECT_EQ(r.InfREC.tMed, 0);
         }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_NO_THROW(caso.conferir(caso.texto));
    }
}

} // namespace

// Markup inside a comment or a processing instruction of an answer is no
// part of it: a denied note (302, no protocol number) whose batch receipt
// answer carries a forged authorisation there keeps its one protocol, with
// no number; the situation and event answers likewise; the protocol kept
// with the note is the answer's element as the readers read it.
TEST(DfeRespostas, ComentariosEInstrucoesNaoSaoLidos)
{
    // Uses {CHAVE3}, the key of the denied note itself, so the key can't reveal a mix-up; the
    // number FALSO-123 and the status 100 do.
    const QString falso = u("<protNFe versao=\"4.00\"><infProt><chNFe>{CHAVE3}</chNFe><nProt>FALSO-123</nProt>"
                            "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>");
    // The third protocol without its nProt element. Any number the reader reports for this note
    // must have come from the comment or the instruction.
    const QString negada = comChaves(protNFe(3, "302")).remove(u("<nProt>135240000000003</nProt>"));
    // Everything before the first protNFe, that is the declaration, the root's start tag and the
    // header. The root is left open, and the loop adds its end tag.
    const QString cabeca = retConsReci("104").section(u("<protNFe"), 0, 0);
    struct Caso
    {
        const char *onde;
        QString resposta;
    };
    const QString nProtFalso = u("<nProt>FALSO-123</nProt>");
    // The forged text stands before the genuine one in each case: ahead of the whole protocol, or
    // inside infProt just before its cStat. A plain search for the first match would find it.
    const Caso casos[] = {
        {"protNFe num comentário", cabeca + u("<!-- ") + comChaves(falso) + u(" -->") + negada},
        {"nProt num comentário dentro de infProt",
         cabeca + QString(negada).replace(u("<cStat>"), u("<!-- ") + nProtFalso + u(" --><cStat>"))},
        {"protNFe numa instrução", cabeca + u("<?falso ") + comChaves(falso) + u("?>") + negada},
        {"nProt numa instrução dentro de infProt",
         cabeca + QString(negada).replace(u("<cStat>"), u("<?falso ") + nProtFalso + u("?><cStat>"))},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.onde);
        TRetConsReciDFe r(u("NFe"));
        r.Leitor.Arquivo = c.resposta + u("</retConsReciNFe>");
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.cStat, 104);
        ASSERT_EQ(r.ProtDFe.Count(), 1);
        const TProtDFeCollectionItem &p = *r.ProtDFe.Items(0);
        // Number and status are checked as one string, so a failure shows the pair: /302 is the
        // denied note, FALSO-123/302 a number taken from the markup.
        EXPECT_EQ(p.nProt + u("/") + QString::number(p.cStat), u("/302"));
        EXPECT_EQ(p.chDFe, chave(3));
        // In the cases with markup inside infProt the kept text equals the protocol without it, so
        // XMLprot is not a raw slice of the answer there.
        EXPECT_EQ(p.XMLprot, negada);
    }

    // The situation answer: the protocol of the comment is not the note's.
    TRetConsSitNFe sit;
    // Both forged copies come before the real protocol, once in a comment and once in an
    // instruction, so the first protNFe in the raw text is the wrong one.
    sit.Leitor.Arquivo =
        retConsSit("100", u("<!-- ") + comChaves(falso) + u(" --><?x ") + comChaves(falso) + u("?>") +
                              comChaves(protNFe(1)));
    ASSERT_TRUE(sit.LerXml());
    EXPECT_EQ(sit.ProcNFe.nProt, u("135240000000001"));
    EXPECT_EQ(sit.XMLprotNFe, comChaves(protNFe(1)));

    // The event answer: a result in a comment or an instruction is none.
    const QString resultado = comChaves(resultadoEvento("ID9", "35", "135", "{CHAVE3}", "110111", "FALSO", ""));
    // Starts from the answer with two genuine results; the forged ones are added just before the
    // root's end tag, where a further retEvento could stand.
    QString eventos = retEnvEvento();
    eventos.replace(u("</retEnvEvento>"),
                    u("<!-- ") + resultado + u(" --><?x ") + resultado + u("?></retEnvEvento>"));
    TRetEventoNFe e;
    e.Leitor.Arquivo = eventos;
    ASSERT_TRUE(e.LerXml());
    // Reading the forged copies as well would give 4.
    EXPECT_EQ(e.RetInfEvento.Count(), 2);
}
