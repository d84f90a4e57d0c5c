// The manifest's own requests and answers: the key and not-closed queries
// against their schemas and with bad keys and numbers; the batch answer; the
// key-query answer with its protocol, infrastructure group and events,
// which only some statuses carry; the not-closed answer's list.
#include "mdfemensagens.h"
#include "mdfew_fixture.h"
#include "tests/fiscal/support/esquema_xml.h"

#include <gtest/gtest.h>

using esquemateste::errosDeEsquema;
using namespace mdfeteste;

namespace {

// Both queries and answers are built around this bare key of 44 digits. It must stay one that
// GerarXML accepts, since the first test asserts success with it and then cuts it to 43 digits for
// the failing case.
const QString kChave = QStringLiteral("35241211222333000181580010000000011123456785");

// cStat here is the protocol's own status, separate from the status of the answer around it. The
// element has no xmlns, and its text must stand in the answer exactly as returned here, because
// XMLprotMDFe is later compared with it whole.
QString protocolo(const QString &cStat)
{
    return u("<protMDFe versao=\"3.00\"><infProt Id=\"MDFe935240000000002\"><tpAmb>2</tpAmb>"
             "<verAplic>RS20241210</verAplic><chMDFe>") +
           kChave +
           u("</chMDFe><dhRecbto>2024-12-10T10:05:01-03:00</dhRecbto><nProt>935240000000002</nProt>"
             "<digVal>n3XNbHh0L+3oXcR2Jx4v0d0m8lk=</digVal><cStat>") +
           cStat + u("</cStat><xMotivo>Autorizado o uso do MDF-e</xMotivo></infProt></protMDFe>");
}

QString evento(const char *tpEvento, const char *nProt)
{
    // The four arguments are filled in one pass, so %1 and %2 may repeat and nothing inside an
    // argument is expanded again. For 110111 the Id becomes ID, 110111, the 44 digits of the key
    // and 01. The number in %3 appears once, in the inner retEventoMDFe, which is where the tests
    // expect nProt to be read from.
    return u("<procEventoMDFe versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><eventoMDFe "
             "versao=\"3.00\"><infEvento Id=\"ID%1%2%4\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb>"
             "<CNPJ>11222333000181</CNPJ><chMDFe>%2</chMDFe><dhEvento>2024-12-11T14:20:05-03:00</dhEvento>"
             "<tpEvento>%1</tpEvento><nSeqEvento>1</nSeqEvento></infEvento></eventoMDFe><retEventoMDFe "
             "versao=\"3.00\"><infEvento><tpAmb>2</tpAmb><verAplic>RS1</verAplic><cOrgao>35</cOrgao>"
             "<cStat>135</cStat><xMotivo>Evento "
             "registrado</xMotivo><chMDFe>%2</chMDFe><tpEvento>%1</tpEvento>"
             "<nSeqEvento>1</nSeqEvento><nProt>%3</nProt></infEvento></retEventoMDFe></procEventoMDFe>")
        .arg(u(tpEvento), kChave, u(nProt), u("01"));
}

QString situacao(const QString &cStat, bool comProtocolo, int eventos)
{
    QString t =
        u("<retConsSitMDFe versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><tpAmb>2</tpAmb>"
          "<verAplic>RS20241210</verAplic><cStat>") +
        cStat + u("</cStat><xMotivo>Motivo</xMotivo><cUF>35</cUF>");
    // The protocol's status is fixed at 100 whatever cStat the answer has. With an answer of 101
    // the two differ, so a reader that mixed them up would be noticed.
    if (comProtocolo)
        t += protocolo(u("100"));
    // Written for every status, so an empty nProtDTe after reading means that the reader skipped
    // the group, not that the text lacked it.
    t += u("<procInfraSA><nProtDTe>7001</nProtDTe><dhProt>2024-12-10T10:05:02-03:00</dhProt></procInfraSA>");
    // The first event is 110111 with the number ending in 099; any later one is 110112 ending in
    // 100. Two events can thus be told apart, but a third would repeat the second. The reading
    // test rebuilds the same pairs to know what to expect.
    for (int i = 0; i < eventos; ++i)
        t += evento(i == 0 ? "110111" : "110112", i == 0 ? "935240000000099" : "935240000000100");
    return t + u("</retConsSitMDFe>");
}

} // namespace

TEST(MDFeMensagens, ConsultasEscritas)
{
    TConsSitMDFe sit;
    sit.tpAmb = taHomologacao;
    // The prefix is given on purpose: the expected text below has only the 44 digits in chMDFe.
    sit.chMDFe = u("MDFe") + kChave;
    sit.Versao = u("3.00");
    ASSERT_TRUE(sit.GerarXML()) << sit.Gerador.ListaDeAlertas.join(u("; ")).toStdString();
    EXPECT_EQ(sit.Gerador.ArquivoFormatoXML,
              u("<consSitMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><tpAmb>2</tpAmb>"
                "<xServ>CONSULTAR</xServ><chMDFe>") +
                  kChave + u("</chMDFe></consSitMDFe>"));
    // errosDeEsquema gives its findings as text, so comparing with an empty string prints them
    // when the check fails.
    EXPECT_EQ(
        errosDeEsquema(sit.Gerador.ArquivoFormatoXML, u("schemas/mdfe/consSitMDFe_v3.00.xsd")).toStdString(),
        "");

    // A key of 43 digits is written and alerted.
    sit.chMDFe = kChave.left(43);
    // The same object is used again and its text is replaced even though the result is false. A
    // caller must therefore go by the result or the alerts, not by whether there is any text.
    EXPECT_FALSE(sit.GerarXML());
    EXPECT_TRUE(sit.Gerador.ArquivoFormatoXML.contains(u("<chMDFe>") + kChave.left(43) + u("</chMDFe>")));
    EXPECT_TRUE(sit.Gerador.ListaDeAlertas.join(u("|")).contains(u("Chave do MDFe inválida")));

    // Punctuation is dropped before writing: 111.444.777-35 leaves eleven digits and is expected
    // in CPF, 11.222.333/0001-81 leaves fourteen and is expected in CNPJ.
    for (const auto &[numero, elemento] : {std::pair{"111.444.777-35", "<CPF>11144477735</CPF>"},
                                           std::pair{"11.222.333/0001-81", "<CNPJ>11222333000181</CNPJ>"}}) {
        SCOPED_TRACE(numero);
        TConsMDFeNaoEnc naoEnc;
        naoEnc.tpAmb = taHomologacao;
        naoEnc.CNPJCPF = u(numero);
        naoEnc.Versao = u("3.00");
        // The fixed service text contains an accented letter, and the check below looks for it
        // with the accent, so removal of accents is switched off.
        naoEnc.Gerador.Opcoes.RetirarAcentos = false;
        EXPECT_TRUE(naoEnc.GerarXML());
        const QString xml = naoEnc.Gerador.ArquivoFormatoXML;
        EXPECT_TRUE(xml.contains(u(elemento))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(u("<xServ>CONSULTAR NÃO ENCERRADOS</xServ>")));
        EXPECT_EQ(errosDeEsquema(xml, u("schemas/mdfe/consMDFeNaoEnc_v3.00.xsd")).toStdString(), "");
    }
}

TEST(MDFeMensagens, RespostaDoLote)
{
    TretEnvMDFe r;
    r.Leitor.Arquivo =
        u("<retEnviMDFe versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><tpAmb>2</tpAmb>"
          "<cUF>43</cUF><verAplic>RS1</verAplic><cStat>103</cStat><xMotivo>Lote recebido</xMotivo>"
          "<infRec><nRec>431000000000017</nRec><dhRecbto>2026-12-14T08:00:05-03:00</dhRecbto>"
          "<tMed>2</tMed></infRec></retEnviMDFe>");
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, u("3.00"));
    EXPECT_EQ(r.tpAmb, taHomologacao);
    EXPECT_EQ(r.cStat, 103);
    EXPECT_EQ(r.cUF, 43);
    EXPECT_EQ(r.InfRec.nRec, u("431000000000017"));
    EXPECT_EQ(r.InfRec.tMed, 2);
    EXPECT_TRUE(r.InfRec.dhRecbto.isValid());

    // A new object, so that nothing from the first reading can help. The text is well formed but
    // its root belongs to another answer, and LerXml must return false.
    TretEnvMDFe vazio;
    vazio.Leitor.Arquivo = u("<retConsSitMDFe/>");
    EXPECT_FALSE(vazio.LerXml());
}

// The protocol and the infrastructure group are read for 100, 101 and 132
// only; the events always, each with its own text.
TEST(MDFeMensagens, RespostaDaConsulta)
{
    struct Caso
    {
        const char *cStat;
        bool comProtocolo;
        int eventos;
        bool leProtocolo;
    };
    // The 150 row has a protocol in its text that must be ignored while its two events are still
    // read. The last row is a 100 whose text has no protocol, so the status alone does not produce
    // one.
    const Caso casos[] = {
        {"100", true, 0, true},  {"101", true, 2, true},   {"132", true, 1, true},
        {"150", true, 2, false}, {"100", false, 0, false},
    };
    for (const Caso &caso : casos) {
        // Two rows share status 100, so the trace also says whether the text has a protocol.
        SCOPED_TRACE(std::string(caso.cStat) + (caso.comProtocolo ? " com" : " sem") + " protocolo");
        TRetConsSitMDFe r;
        r.Leitor.Arquivo = situacao(u(caso.cStat), caso.comProtocolo, caso.eventos);
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.cStat, QString::fromLatin1(caso.cStat).toInt());
        EXPECT_EQ(r.cUF, 35);
        EXPECT_EQ(r.protMDFe.nProt, caso.leProtocolo ? u("935240000000002") : QString());
        // The answer has no key of its own outside the protocol and the events. For 150 the key
        // must stay empty although both events carry it.
        EXPECT_EQ(r.chMDFe, caso.leProtocolo ? kChave : QString());
        EXPECT_EQ(r.XMLprotMDFe.isEmpty(), !caso.leProtocolo);
        if (caso.leProtocolo) {
            EXPECT_TRUE(r.XMLprotMDFe.startsWith(u("<protMDFe versao=\"3.00\">")));
            EXPECT_TRUE(r.XMLprotMDFe.endsWith(u("</protMDFe>")));
            EXPECT_EQ(r.protMDFe.digVal, u("n3XNbHh0L+3oXcR2Jx4v0d0m8lk="));
            EXPECT_EQ(r.protMDFe.cStat, 100);
        }
        // Kept apart from leProtocolo because the 100 row without a protocol still has its
        // infrastructure group read. The substring search is enough since each status has three
        // digits and spaces separate them.
        const bool leInfra = QByteArray("100 101 132").contains(caso.cStat);
        EXPECT_EQ(r.procInfraSA.nProtDTe, leInfra ? u("7001") : QString());
        // Fatal on a mismatch, because the loop below fetches items by these positions.
        ASSERT_EQ(r.procEventoMDFe->Count(), caso.eventos);
        for (int i = 0; i < caso.eventos; ++i) {
            const TRetEventoMDFe &ev = r.procEventoMDFe->Items(i)->RetEventoMDFe;
            // The whole element is compared, its xmlns included, so text lost at either end or
            // taken from the neighbouring event shows up.
            EXPECT_EQ(ev.XML,
                      evento(i == 0 ? "110111" : "110112", i == 0 ? "935240000000099" : "935240000000100"));
            EXPECT_EQ(ev.cStat, 135);
            ASSERT_EQ(ev.retEvento.Count(), 1);
            EXPECT_EQ(ev.retEvento.Items(0)->RetInfEvento.nProt,
                      i == 0 ? u("935240000000099") : u("935240000000100"));
        }
    }

    TRetConsSitMDFe semRaiz;
    // The status 100 is present but under the root of another answer; it must not be enough for
    // success.
    semRaiz.Leitor.Arquivo = u("<retEnviMDFe><cStat>100</cStat></retEnviMDFe>");
    EXPECT_FALSE(semRaiz.LerXml());
}

TEST(MDFeMensagens, RespostaDosNaoEncerrados)
{
    // The root is left open so that each use can add its own list, or none, before closing it.
    const QString inicio =
        u("<retConsMDFeNaoEnc versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/mdfe\">"
          "<tpAmb>2</tpAmb><verAplic>RS1</verAplic><cStat>%1</cStat><xMotivo>%2</xMotivo>"
          "<cUF>35</cUF>");
    TRetConsMDFeNaoEnc r;
    r.Leitor.Arquivo = inicio.arg(u("111"), u("Consulta realizada")) + u("<infMDFe><chMDFe>") + kChave +
                       u("</chMDFe><nProt>935240000000002</nProt></infMDFe><infMDFe><chMDFe>") +
                       chave(58, 9) +
                       u("</chMDFe><nProt>935240000000003</nProt></infMDFe></retConsMDFeNaoEnc>");
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 111);
    ASSERT_EQ(r.InfMDFe->Count(), 2);
    EXPECT_EQ(r.InfMDFe->Items(0)->chMDFe, kChave);
    EXPECT_EQ(r.InfMDFe->Items(1)->chMDFe, chave(58, 9));
    EXPECT_EQ(r.InfMDFe->Items(1)->nProt, u("935240000000003"));

    // Read again: the list is made anew.
    r.Leitor.Arquivo = inicio.arg(u("112"), u("Nenhum MDF-e")) + u("</retConsMDFeNaoEnc>");
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 112);
    // The first reading left two items in this same object; a reader that only appended would
    // still show them.
    EXPECT_EQ(r.InfMDFe->Count(), 0);
}

// A protocol or an event written inside a comment or a processing
// instruction of the answer is none of the manifest's.
TEST(MDFeMensagens, ComentariosEInstrucoesNaoSaoLidos)
{
    // The replacement changes the number both in nProt and inside the Id, so no trace of the true
    // number is left in the false protocol.
    const QString falso = QString(protocolo(u("100"))).replace(u("935240000000002"), u("FALSO-123"));
    const QString eventoFalso = QString(evento("110112", "FALSO-456"));
    for (const QString &marca : {u("<!-- %1 -->"), u("<?falso %1?>")}) {
        SCOPED_TRACE(marca.toStdString());
        TRetConsSitMDFe r;
        // The marked text goes in right after cUF, ahead of the true protocol and event. A reader
        // that took the first textual match would return FALSO-123.
        r.Leitor.Arquivo = situacao(u("100"), true, 1)
                               .replace(u("<cUF>35</cUF>"), u("<cUF>35</cUF>") + marca.arg(falso + eventoFalso));
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.protMDFe.nProt, u("935240000000002"));
        EXPECT_EQ(r.XMLprotMDFe, protocolo(u("100")));
        // One event was asked for, so a count of two would mean that the hidden one was read as
        // well.
        ASSERT_EQ(r.procEventoMDFe->Count(), 1);
        EXPECT_EQ(r.procEventoMDFe->Items(0)->RetEventoMDFe.retEvento.Items(0)->RetInfEvento.nProt,
                  u("935240000000099"));
    }
}
