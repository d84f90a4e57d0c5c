// The manifest writer: a complete road manifest against its golden file and
// the official schema, the access key, the edge cases of the frame and of
// every group in one table, the technical responsible's hash, the escaped
// protocol and the issuer's municipality completed through the IBGE cache.
#include "deririzo.h"
#include "dfedatahora.h"
#include "mdfemdfew.h"
#include "mdfemodelo.h"
#include "mdfew_fixture.h"
#include "radudfeexception.h"
#include "radudfeutil.h"
#include "tests/fiscal/support/esquema_xml.h"
#include "tests/support/esperados.h"
#include "tests/support/testutil.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using esquemateste::errosDeEsquema;
using namespace mdfe;
using namespace mdfeteste;

namespace {

const QString kEsquema = u("schemas/mdfe/mdfe_v3.00.xsd");

// Check digit of 43 digits: weights 2 to 9 from the right, 11 - r, 0 for r 0 or 1.
int digitoModulo11(const QString &d43)
{
    // Going leftwards, the last digit weighs 2, the eighth from the right 9, and the ninth 2
    // again. The input must be digits only, since digitValue gives -1 for anything else.
    int soma = 0, peso = 2;
    for (qsizetype i = d43.size() - 1; i >= 0; --i) {
        soma += d43.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    // A sum of 97 leaves 9 and gives 2. Remainders 0 and 1 would give 11 and 10, which do not fit
    // in one digit, hence the 0.
    return r <= 1 ? 0 : 11 - r;
}

TEST(MDFeW, CriadoComAsOpcoesDoGerador)
{
    TMDFe m;
    TMDFeW w(m);
    EXPECT_EQ(w.Gerador.IgnorarTagNivel, u("|?xml version|MDFe xmlns|infMDFe versao|"));
    EXPECT_EQ(w.Gerador.Opcoes.QuebraLinha, u(";"));
    EXPECT_FALSE(w.Opcoes.NormatizarMunicipios);
    EXPECT_EQ(w.Opcoes.GerarTagAssinatura, taSomenteSeAssinada);
    EXPECT_TRUE(w.Opcoes.PathArquivoMunicipios.isEmpty());
    EXPECT_FALSE(w.Opcoes.ValidarInscricoes());
    EXPECT_FALSE(w.Opcoes.ValidarListaServicos());
    // Comparing addresses shows that the writer works on the caller's own manifest and not on a
    // copy. The other tests rely on this when they change m after creating w, or read the key from
    // m after writing.
    EXPECT_EQ(&w.MDFe, &m);
}

// The whole road manifest, byte for byte; written twice the same; signed,
// it passes the official schema (which leaves the modal's content to the
// modal's own schema).
TEST(MDFeW, ManifestoRodoviarioCompleto)
{
    Fuso fuso;
    TMDFe m;
    preencher(m);
    TMDFeW w(m);
    configurar(w);
    ASSERT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    const QString xml = w.Gerador.ArquivoFormatoXML;
    // The helper returns an empty text when the bytes match and a description of the difference
    // otherwise. The comparison is made before signing, so the golden file holds neither a
    // signature nor a QR code.
    const QString diferenca = teste::ConferirEsperado(u("mdfe/mdfew_rodoviario_v300.xml"), xml.toUtf8());
    EXPECT_TRUE(diferenca.isEmpty()) << diferenca.toStdString();

    // The first write has already put values into the model and text into the generator; equal
    // output shows that neither leaks into a second run.
    ASSERT_TRUE(w.GerarXml());
    EXPECT_EQ(w.Gerador.ArquivoFormatoXML, xml);

    assinar(m);
    // The key exists only once the manifest has been written, which is why the QR code is filled
    // in here. mid(4) drops the "MDFe" prefix and leaves the 44 digits.
    m.infMDFeSupl.qrCodMDFe =
        u("https://dfe-portal.example.com/mdfe/qrCode?chMDFe=") + m.infMDFe.Id.mid(4) + u("&tpAmb=2");
    ASSERT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    const QString assinado = w.Gerador.ArquivoFormatoXML;
    const QString erros = errosDeEsquema(assinado, kEsquema);
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString() << "\n" << assinado.toStdString();
    // The signature refers to the signed element by its Id, so the URI has to be "#" followed by
    // exactly the Id written in infMDFe.
    EXPECT_TRUE(assinado.contains(u("<Reference URI=\"#") + m.infMDFe.Id + u("\">")));
    // Inside CDATA the "&" stays as it is; escaping it as well would put a literal "&amp;" into
    // the address.
    EXPECT_TRUE(
        assinado.contains(u("<qrCodMDFe><![CDATA[https://dfe-portal.example.com/mdfe/qrCode?chMDFe=") +
                          m.infMDFe.Id.mid(4) + u("&tpAmb=2]]></qrCodMDFe>")));
}

// The key: a drawn code agrees everywhere; a CPF issuer is padded to 14;
// the state's own offset under the by-state setting; the written values go
// back into the model.
TEST(MDFeW, ChaveDeAcesso)
{
    struct Caso
    {
        const char *nome;
        int cUF;
        const char *UF;
        const char *emitente;
        // Both 0 and -1 ask the writer to draw a code; a positive number is used as given.
        int cMDF;
        const char *fuso; // offset of dhEmi under the by-state setting
    };
    const Caso casos[] = {
        {"codigo sorteado", 35, "SP", "11222333000181", 0, "-03:00"},
        {"codigo -1 sorteado", 35, "SP", "11222333000181", -1, "-03:00"},
        {"emitente CPF", 35, "SP", "529.982.247-25", 12345678, "-03:00"},
        {"Acre", 12, "AC", "11222333000181", 12345678, "-05:00"},
        {"Amazonas", 13, "AM", "11222333000181", 12345678, "-04:00"},
    };
    // With this setting the offset depends on the state and no longer on one fixed zone, which the
    // Acre and Amazonas cases need.
    Fuso fuso(tzDFE);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TMDFe m;
        preencher(m);
        // The state is changed in all three places together, so the key, which uses the number,
        // and the offset, which follows the state, speak of the same one.
        m.Ide.cUF = c.cUF;
        m.Ide.UFIni = u(c.UF);
        m.Emit.enderEmit.UF = u(c.UF);
        m.Emit.CNPJCPF = u(c.emitente);
        m.Ide.cMDF = c.cMDF;
        m.Ide.nMDF = 4321;
        TMDFeW w(m);
        // configurar is not used here: environment and issue type are given to the writer
        // directly, and the checks at the end show that they reach m.Ide.
        w.tpAmb = taHomologacao;
        w.tpEmis = teContingencia;
        w.GerarXml();
        const QString xml = w.Gerador.ArquivoFormatoXML;

        ASSERT_TRUE(m.infMDFe.Id.startsWith(u("MDFe")));
        const QString k = m.infMDFe.Id.mid(4);
        // The slices below cover the key without gaps: state 2, year and month 4, issuer 14, model
        // 2, series 3, number 9, issue type 1, code 8 and check digit 1, which adds up to 44. The
        // size is asserted first so that none of them runs past the end.
        ASSERT_EQ(k.size(), 44);
        EXPECT_EQ(k.left(2), QString::number(c.cUF));
        EXPECT_EQ(k.mid(2, 4), u("2412"));
        // The expected value is built the same way for both kinds of issuer: punctuation goes,
        // then zeros fill the left, so 529.982.247-25 becomes 00052998224725.
        EXPECT_EQ(k.mid(6, 14),
                  QString(u(c.emitente)).remove(QRegularExpression(u("\\D"))).rightJustified(14, u'0'));
        EXPECT_EQ(k.mid(20, 2), u("58"));
        EXPECT_EQ(k.mid(22, 3), u("001"));
        EXPECT_EQ(k.mid(25, 9), u("000004321"));
        // teContingencia takes this single position as 2.
        EXPECT_EQ(k.mid(34, 1), u("2"));
        // The digit is computed again by the test's own function, so an error in the writer's
        // calculation cannot confirm itself.
        EXPECT_EQ(k.right(1).toInt(), digitoModulo11(k.left(43)));
        // A drawn code cannot be predicted, so those cases only require that it differs from the
        // manifest number, here 4321.
        if (c.cMDF > 0)
            EXPECT_EQ(k.mid(35, 8).toInt(), c.cMDF);
        else
            EXPECT_NE(m.Ide.cMDF, m.Ide.nMDF);
        // The model holds plain integers, without the leading zeros of the key; the text is
        // checked below with all eight digits.
        EXPECT_EQ(m.Ide.cMDF, k.mid(35, 8).toInt());
        EXPECT_EQ(m.Ide.cDV, k.right(1).toInt());
        EXPECT_TRUE(xml.contains(u("<cMDF>") + k.mid(35, 8) + u("</cMDF><cDV>") + k.right(1) + u("</cDV>")));
        // The clock time is kept and only the offset follows the state: 10:00 in Acre is written
        // as 10:00 with -05:00, not shifted to another hour.
        EXPECT_TRUE(xml.contains(u("<dhEmi>2024-12-10T10:00:00") + u(c.fuso) + u("</dhEmi>")));
        EXPECT_TRUE(xml.contains(u("<dhIniViagem>2024-12-10T11:30:00") + u(c.fuso) + u("</dhIniViagem>")));
        EXPECT_EQ(m.Ide.mod, u("58"));
        EXPECT_EQ(m.Ide.tpAmb, taHomologacao);
        EXPECT_EQ(m.Ide.tpEmis, teContingencia);
        EXPECT_EQ(m.infMDFe.versao, 3.0);

        // Written again, the drawn code stays.
        const QString id = m.infMDFe.Id;
        // The first write left the drawn code in m.Ide.cMDF, so this one finds a code already set.
        // Drawing anew would give the same manifest a second key.
        w.GerarXml();
        EXPECT_EQ(m.infMDFe.Id, id);
    }
}

TEST(MDFeW, CasosDeBorda)
{
    const QString c1 = chave(57, 1);
    const QString descChCTe = u("(Chave de acesso do CT-e referenciado) - ");
    // The columns are positional: name, edit, texts that must appear, texts that must not, texts
    // expected in this order, alerts, result of GerarXml and start of the text. A column left out
    // before a later one needs an empty pair of braces to hold its place.
    const std::vector<CasoBorda> casos = {
        {"sem protocolo comeca no MDFe",
         [](TMDFe &m, TMDFeW &) { assinar(m); },
         {},
         {u("mdfeProc"), u("protMDFe")},
         {},
         {},
         true,
         u("<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infMDFe versao=\"3.00\" Id=\"MDFe")},
        {"com protocolo comeca em mdfeProc e protMDFe vem depois da assinatura",
         [](TMDFe &m, TMDFeW &) {
             assinar(m);
             // With the protocol number set, the text begins at mdfeProc instead of MDFe, and
             // protMDFe has to follow the closing MDFe tag. No message is given, so infFisco must
             // stay out.
             m.procMDFe.nProt = u("935240000000002");
             m.procMDFe.cStat = 100;
             m.procMDFe.tpAmb = taHomologacao;
             m.procMDFe.dhRecbto = QDateTime(QDate(2024, 12, 10), QTime(10, 5, 1));
         },
         {u("<dhRecbto>2024-12-10T10:05:01-03:00</dhRecbto><nProt>935240000000002</nProt>")},
         {u("<infFisco>")},
         {u("</infMDFe>"), u("</Signature>"), u("</MDFe>"),
          u("<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb>"), u("<cStat>100</cStat>"),
          u("</infProt></protMDFe></mdfeProc>")},
         {},
         true,
         u("<mdfeProc versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><MDFe xmlns=")},
        {"infFisco quando ha mensagem",
         [](TMDFe &m, TMDFeW &) {
             m.procMDFe.nProt = u("935240000000002");
             // The message group appears once there is a message to carry; a text alone is enough,
             // and the code is then written as 0, as ProtocoloComCaracteresEspeciais shows.
             m.procMDFe.cMsg = 7;
             m.procMDFe.xMsg = u("AVISO");
         },
         {u("<infFisco><cMsg>7</cMsg><xMsg>AVISO</xMsg></infFisco></infProt></protMDFe></mdfeProc>")}},
        {"sem assinatura e opcao padrao: nenhum Signature", [](TMDFe &, TMDFeW &) {}, {}, {u("<Signature")}},
        {"taSempre escreve o bloco vazio",
         [](TMDFe &, TMDFeW &w) { w.Opcoes.GerarTagAssinatura = taSempre; },
         {u("<DigestValue></DigestValue>")},
         {},
         {u("</infMDFe>"), u("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"),
          u("</Signature></MDFe>")}},
        {"taNunca mesmo assinado",
         [](TMDFe &m, TMDFeW &w) {
             assinar(m);
             // This option wins over the model: a signature that is present is left out. Under
             // taSempre an unsigned manifest gets the block with empty values instead.
             w.Opcoes.GerarTagAssinatura = taNunca;
         },
         {},
         {u("<Signature")}},
        {"taSomenteParaNaoAssinada sem assinatura",
         [](TMDFe &, TMDFeW &w) { w.Opcoes.GerarTagAssinatura = taSomenteParaNaoAssinada; },
         {u("<Signature xmlns=")}},
        {"taSomenteParaNaoAssinada com assinatura",
         [](TMDFe &m, TMDFeW &w) {
             assinar(m);
             // Here the presence of a signature is what suppresses the block; the case above,
             // unsigned under the same option, gets it.
             w.Opcoes.GerarTagAssinatura = taSomenteParaNaoAssinada;
         },
         {},
         {u("<Signature")}},
        {"leiaute 1.00",
         [](TMDFe &, TMDFeW &w) { w.VersaoDF = ve100; },
         {u("<infMDFe versao=\"1.00\""), u("<dhEmi>2024-12-10T10:00:00</dhEmi>"),
          u("<dhIniViagem>2024-12-10T11:30:00</dhIniViagem>"), u("<infModal versaoModal=\"1.00\"><rodo>")},
         {u("<tpTransp>"), u("<seg>"), u("<prodPred>"), u("<infRespTec>"), u("<indReentrega>"), u("<peri>"),
          u("<infEntregaParcial>")}},
        {"51 municipios de carregamento",
         [](TMDFe &m, TMDFeW &) {
             // Together with the one the fixture brings, these make 51, one above the maximum of
             // 50 named in the alert.
             for (int i = 0; i < 50; ++i) {
                 TinfMunCarregaCollectionItem *c = m.Ide.infMunCarrega.New();
                 c->cMunCarrega = 3550308;
                 c->xMunCarrega = u("SAO PAULO");
             }
         },
         {},
         {},
         {},
         {u("ID:#020/infMunCarrega() - Número de ocorrências maior que o máximo permitido - Máximo 50.")},
         false,
         {},
         51},
        {"canal verde e carregamento posterior",
         [](TMDFe &m, TMDFeW &) {
             // Both indicators are written only when set to yes; the next case checks that they
             // are absent by default.
             m.Ide.indCanalVerde = indSim;
             m.Ide.indCarregaPosterior = indSim;
         },
         {u("</dhIniViagem><indCanalVerde>1</indCanalVerde><indCarregaPosterior>1</indCarregaPosterior></"
            "ide>")}},
        {"IE com pontuacao e quebra de linha",
         [](TMDFe &m, TMDFeW &) { m.infAdic.infCpl = u("LINHA 1\nLINHA 2"); },
         {u("<IE>111222333444</IE>"), u("<infCpl>LINHA 1;LINHA 2</infCpl>")},
         {u("<indCanalVerde>"), u("<indCarregaPosterior>")}},
        {"emitente 1 escreve so CT-e",
         [](TMDFe &, TMDFeW &) {},
         {u("<infCTe><chCTe>") + c1 + u("</chCTe><indReentrega>1</indReentrega><infUnidTransp>")},
         {u("<infNFe>"), u("<infMDFeTransp>"), u("<infEntregaParcial>")}},
        {"emitente 2 escreve so NF-e",
         [](TMDFe &m, TMDFeW &) { m.Ide.tpEmit = temCargaPropria; },
         {u("<infNFe><chNFe>") + chave(55, 3) + u("</chNFe></infNFe>")},
         {u("<infCTe>"), u("<infMDFeTransp>")}},
        {"CT de papel do emitente 1",
         [](TMDFe &m, TMDFeW &) {
             // The paper document goes to the second municipality and is expected right after the
             // CT-e already there, so the order of the two kinds is tested as well.
             TinfCTCollectionItem *ct = m.infDoc.infMunDescarga.Items(1)->infCT.New();
             ct->nCT = u("4567");
             ct->serie = 2;
             ct->subser = 1;
             // Only the date reaches dEmi, so the eight o'clock set here must not show in the
             // text; vCarga likewise gains its second decimal, 1234.5 becoming 1234.50.
             ct->dEmi = QDateTime(QDate(2024, 12, 1), QTime(8, 0));
             ct->vCarga = 1234.5;
             unidade(ct->infUnidTransp, "QWE1234", false);
         },
         {u("</infCTe><infCT><nCT>4567</nCT><serie>2</serie><subser>1</subser><dEmi>2024-12-01</dEmi>"
            "<vCarga>1234.50</vCarga><infUnidTransp><tpUnidTransp>1</tpUnidTransp><idUnidTransp>QWE1234")}},
        {"NF de papel do emitente 2",
         [](TMDFe &m, TMDFeW &) {
             // Paper invoices belong to this kind of issuer, so the type is changed first; the
             // CT-e and CT of the fixture's default kind are then not written.
             m.Ide.tpEmit = temCargaPropria;
             TinfNFCollectionItem *nf = m.infDoc.infMunDescarga.Items(1)->infNF.New();
             // The document is given with punctuation and must come out as bare digits. PIN is
             // left unset, and its element must not appear.
             nf->CNPJ = u("11.444.777/0001-61");
             nf->UF = u("SP");
             nf->nNF = 55;
             nf->serie = 1;
             nf->dEmi = QDateTime(QDate(2024, 12, 2), QTime(0, 0));
             nf->vNF = 99.9;
         },
         {u("<xMunDescarga>CONTAGEM</xMunDescarga><infNF><CNPJ>11444777000161</CNPJ><UF>SP</UF><nNF>55</nNF>"
            "<serie>1</serie><dEmi>2024-12-02</dEmi><vNF>99.90</vNF></infNF></infMunDescarga>")},
         {u("<infCT>"), u("<PIN>")}},
        {"aquaviario escreve infMDFeTransp depois dos CT-e",
         [](TMDFe &m, TMDFeW &) { m.Ide.modal = moAquaviario; },
         {u("<infModal versaoModal=\"3.00\"><aquav><irin>PP1234</irin>")},
         {u("<infNFe>")},
         {u("<infCTe>"),
          u("</infCTe><infMDFeTransp><chMDFe>") + chave(58, 4) + u("</chMDFe></infMDFeTransp>"),
          u("<cMunDescarga>3118601</cMunDescarga>")}},
        {"aereo escreve a entrega parcial",
         [](TMDFe &m, TMDFeW &) { m.Ide.modal = moAereo; },
         {u("</peri><infEntregaParcial><qtdTotal>10.0000</qtdTotal><qtdParcial>4.0000</qtdParcial>"
            "</infEntregaParcial></infCTe>")},
         {u("<infMDFeTransp>")}},
        {"aereo sem quantidades",
         [](TMDFe &m, TMDFeW &) {
             m.Ide.modal = moAereo;
             // Assigning a fresh value resets both quantities at once, and the group then
             // disappears as a whole instead of being written with zeros.
             m.infDoc.infMunDescarga.Items(0)->infCTe.Items(0)->infEntregaParcial = TinfEntregaParcial();
         },
         {},
         {u("<infEntregaParcial>")}},
        {"chave com letras e chave vazia",
         [](TMDFe &m, TMDFeW &) {
             TinfCTeCollection &l = m.infDoc.infMunDescarga.Items(0)->infCTe;
             // The letters are dropped from the written key, yet the check reads the key as given
             // and reports it as invalid. The empty key below is still written, as an empty chCTe,
             // with an alert of its own.
             l.Items(0)->chCTe = u("CTe") + chave(57, 1);
             l.Items(1)->chCTe.clear();
         },
         {u("<chCTe>") + c1 + u("</chCTe>"), u("<infCTe><chCTe/></infCTe>")},
         {},
         {},
         {u("ID:#049/chCTe") + descChCTe + u("Conteúdo inválido."),
          u("ID:#049/chCTe") + descChCTe + u("Nenhum valor informado.")},
         false},
        {"chave com digito errado",
         [](TMDFe &m, TMDFeW &) {
             QString k = chave(57, 1);
             // Adding 1 modulo 10 always gives another digit, with 9 turning into 0. The key keeps
             // 44 digits, so only the check digit can be at fault.
             k[43] = QChar(u'0' + (k.at(43).digitValue() + 1) % 10);
             m.infDoc.infMunDescarga.Items(0)->infCTe.Items(0)->chCTe = k;
         },
         {},
         {},
         {},
         {u("ID:#049/chCTe") + descChCTe + u("Conteúdo inválido.")},
         false},
        {"municipio de descarga invalido",
         [](TMDFe &m, TMDFeW &) { m.infDoc.infMunDescarga.Items(1)->cMunDescarga = 3118600; },
         {u("<cMunDescarga>3118600</cMunDescarga>")},
         {},
         {},
         {u("ID:#045/cMunDescarga(Código IBGE do município) - Conteúdo inválido.")},
         false},
        {"prodPred sem xProd",
         [](TMDFe &m, TMDFeW &) { m.prodPred.xProd.clear(); },
         {},
         {u("<prodPred>"), u("<infLotacao>"), u("<tpCarga>")}},
        {"CEP antes das coordenadas e lugar vazio",
         [](TMDFe &m, TMDFeW &) {
             // This place has a CEP and coordinates at once, and only the CEP is written. The
             // unloading place is reset to show that an empty one still leaves its pair of tags.
             m.prodPred.infLocalCarrega.latitude = -23.5;
             m.prodPred.infLocalCarrega.longitude = -46.6;
             m.prodPred.infLocalDescarrega = TinfLocal();
         },
         {u("<infLotacao><infLocalCarrega><CEP>01001000</CEP></infLocalCarrega>"
            "<infLocalDescarrega></infLocalDescarrega></infLotacao>")}},
        {"coordenadas",
         [](TMDFe &, TMDFeW &) {},
         {u("<infLocalDescarrega><latitude>-19.916681</latitude><longitude>-43.934493</longitude>"
            "</infLocalDescarrega>")}},
        {"respSeg 1 sem documento",
         [](TMDFe &m, TMDFeW &) { m.seg.Items(0)->respSeg = rsEmitente; },
         {u("<seg><infResp><respSeg>1</respSeg></infResp><infSeg>")}},
        {"respSeg 2 com CPF",
         [](TMDFe &, TMDFeW &) {},
         {u("<infResp><respSeg>2</respSeg><CPF>52998224725</CPF></infResp>"),
          u("<nApol>APOL-2024-1</nApol><nAver>AVER-0001</nAver><nAver>AVER-0002</nAver></seg>")}},
        {"respSeg 2 sem documento",
         [](TMDFe &m, TMDFeW &) { m.seg.Items(0)->CNPJCPF.clear(); },
         {u("<infResp><respSeg>2</respSeg></infResp>")}},
        {"carga propria sem seguradora completa nao escreve infSeg",
         [](TMDFe &m, TMDFeW &) {
             // Both conditions matter here: the issuer carries its own cargo and the insurer's
             // name is missing. Together they leave infSeg out, although the rest of the insurance
             // data stays filled in.
             m.Ide.tpEmit = temCargaPropria;
             m.seg.Items(0)->xSeg.clear();
         },
         {},
         {u("<infSeg>")}},
        {"sem CSRT nao escreve idCSRT nem hashCSRT",
         [](TMDFe &, TMDFeW &w) { w.IdCSRT = 0; },
         {u("<fone>11999998888</fone></infRespTec>")},
         {u("<idCSRT>"), u("<hashCSRT>")}},
        {"contagens zero nao aparecem",
         [](TMDFe &, TMDFeW &) {},
         {u("<tot><qCTe>3</qCTe><vCarga>15000.00</vCarga><cUnid>01</cUnid><qCarga>350.5000</qCarga></tot>")}},
        {"onze autorizados",
         [](TMDFe &m, TMDFeW &) {
             // The fixture already brings two, so nine more make eleven, one above the limit of
             // 10.
             for (int i = 0; i < 9; ++i)
                 m.autXML.New()->CNPJCPF = u("11444777000161");
         },
         {},
         {},
         {},
         {u("ID:#140/autXML() - Número de ocorrências maior que o máximo permitido - Máximo 10.")},
         false},
    };

    // The table only describes the cases; the shared runner applies each edit and does the writing
    // and checking.
    conferirCasos(casos);
}

// hashCSRT is the Base64 SHA-1 of the code followed by this call's key, as
// the shell computes it; the code itself shows nowhere, not even in the
// alerts of a document full of them.
TEST(MDFeW, ResponsavelTecnicoCSRT)
{
    Fuso fuso;
    TMDFe m;
    preencher(m);
    TMDFeW w(m);
    configurar(w);
    w.IdCSRT = 5;
    ASSERT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    // The key becomes available with the write above, and the hash covers it, so the expected
    // value can only be computed from here on.
    const QString k = m.infMDFe.Id.mid(4);

    QProcess sh;
    // Code and key travel as the shell's first argument, with "sh" filling position zero, so no
    // character in them is interpreted. printf %s adds no line break, which would change the
    // digest.
    sh.start(u("sh"),
             {u("-c"), u("printf %s \"$1\" | openssl dgst -sha1 -binary | base64"), u("sh"), kCSRT + k});
    ASSERT_TRUE(sh.waitForFinished(10000));
    const QString esperado = QString::fromLatin1(sh.readAllStandardOutput()).trimmed();
    // SHA-1 gives 20 bytes, which Base64 turns into 28 characters. Checking the length catches a
    // shell without openssl, whose output would otherwise be empty.
    ASSERT_EQ(esperado.size(), 28);
    const QString xml = w.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.contains(u("<idCSRT>005</idCSRT><hashCSRT>") + esperado + u("</hashCSRT></infRespTec>")));
    EXPECT_FALSE(xml.contains(kCSRT));

    TMDFe vazio;
    // An almost empty manifest raises alerts throughout, and the three-digit CNPJ adds the
    // technical group, so the code is in use while the alerts are being written.
    vazio.infRespTec.CNPJ = u("123");
    TMDFeW w2(vazio);
    w2.IdCSRT = 5;
    w2.CSRT = kCSRT;
    EXPECT_FALSE(w2.GerarXml());
    // The number of alerts is checked first, because the absence of the code from an empty list
    // would say nothing. The hash element below likewise shows that the code was used.
    EXPECT_GT(w2.Gerador.ListaDeAlertas.size(), 10);
    EXPECT_TRUE(w2.Gerador.ArquivoFormatoXML.contains(u("<hashCSRT>")));
    EXPECT_FALSE(alertas(w2).contains(kCSRT));
    EXPECT_FALSE(w2.Gerador.ArquivoFormatoXML.contains(kCSRT));
}

// An authority reason holding "&" and "<" keeps the processed manifest well
// formed.
TEST(MDFeW, ProtocoloComCaracteresEspeciais)
{
    Fuso fuso;
    TMDFe m;
    preencher(m);
    assinar(m);
    TMDFeW w(m);
    configurar(w);
    // This first write is needed for its side effect: it computes the Id from which the protocol's
    // chMDFe is taken below.
    ASSERT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    TProcMDFe &p = m.procMDFe;
    p.tpAmb = taHomologacao;
    p.verAplic = u("SVRS<2024>&1");
    p.chMDFe = m.infMDFe.Id.mid(4);
    p.nProt = u("935240000000002");
    p.digVal = u("n3XNbHh0L+3oXcR2Jx4v0d0m8lk=");
    p.cStat = 100;
    p.xMotivo = u("Autorizado o uso do MDF-e & <confirmado>");
    p.dhRecbto = QDateTime(QDate(2024, 12, 10), QTime(10, 5, 1));
    // cMsg is left untouched, so this text alone has to bring out infFisco, with the code written
    // as 0.
    p.xMsg = u("A&B");
    ASSERT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    const QString xml = w.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.contains(u("<verAplic>SVRS&lt;2024&gt;&amp;1</verAplic>")));
    EXPECT_TRUE(xml.contains(u("<xMotivo>Autorizado o uso do MDF-e &amp; &lt;confirmado&gt;</xMotivo>")));
    EXPECT_TRUE(xml.contains(u("<infFisco><cMsg>0</cMsg><xMsg>A&amp;B</xMsg></infFisco>")));

    const QByteArray b = xml.toUtf8();
    // The buffer is passed with its length and must outlive the call, hence the named QByteArray.
    // The file name serves only for messages, and NONET keeps the parser off the network.
    xmlDocPtr doc = xmlReadMemory(b.constData(), int(b.size()), "mdfeProc.xml", "UTF-8", XML_PARSE_NONET);
    // The parser returns null for a text that is not well formed, which a bare "&" or "<" from the
    // protocol would cause.
    ASSERT_NE(doc, nullptr) << xml.toStdString();
    EXPECT_STREQ(reinterpret_cast<const char *>(xmlDocGetRootElement(doc)->name), "mdfeProc");
    // The caller owns the parsed document. The assertion above leaves the test only when there is
    // none, so nothing is lost on that path.
    xmlFreeDoc(doc);
}

// Signs that have no letter of their own become blanks when accents are
// removed (runs of blanks close up); accented letters lose only their
// accent. With the removal off the text is written as typed.
TEST(MDFeW, CaracteresTipograficosEmTexto)
{
    Fuso fuso;
    // Blanks left at either end disappear too: "£ 5" comes out as "5". The "º" in "Nº" counts as
    // having a letter of its own and becomes "o", while the degree sign in "20°C" becomes a blank.
    const struct
    {
        const char *texto;
        const char *escrito;
    } casos[] = {
        {"PRECO 10 €", "PRECO 10"},
        {"£ 5", "5"},
        {"SAO PAULO — RIO", "SAO PAULO RIO"},
        {"8–10 H", "8 10 H"},
        {"“CAIXA” 5″", "CAIXA 5"},
        {"MARCA™ © ®", "MARCA"},
        {"20°C 2×3 ½", "20 C 2 3"},
        {"AÇÃO Nº 5", "ACAO No 5"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        TMDFe m;
        preencher(m);
        m.infAdic.infCpl = u(c.texto);
        TMDFeW w(m);
        configurar(w);
        w.GerarXml();
        EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(u("<infCpl>") + u(c.escrito) + u("</infCpl>")))
            << w.Gerador.ArquivoFormatoXML.toStdString();
    }

    TMDFe m;
    preencher(m);
    m.infAdic.infCpl = u("10 € — “X”");
    TMDFeW w(m);
    configurar(w);
    // This has to come after configurar, so that it is the last value set before writing.
    w.Gerador.Opcoes.RetirarAcentos = false;
    w.GerarXml();
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(u("<infCpl>10 € — “X”</infCpl>")));
}

// ---- the issuer's municipality through the IBGE cache --------------------------------

const char *const kUFs[][2] = {
    {"11", "RO"}, {"12", "AC"}, {"13", "AM"}, {"14", "RR"}, {"15", "PA"}, {"16", "AP"}, {"17", "TO"},
    {"21", "MA"}, {"22", "PI"}, {"23", "CE"}, {"24", "RN"}, {"25", "PB"}, {"26", "PE"}, {"27", "AL"},
    {"28", "SE"}, {"29", "BA"}, {"31", "MG"}, {"32", "ES"}, {"33", "RJ"}, {"35", "SP"}, {"41", "PR"},
    {"42", "SC"}, {"43", "RS"}, {"50", "MS"}, {"51", "MT"}, {"52", "GO"}, {"53", "DF"}};

// Puts a cache file of the given states into the folder and has the shared
// lookup read it; it asks no service but a closed port on loopback.
void prepararIBGE(const QString &pasta, bool todasAsUFs)
{
    // State lines hold seven fields and municipality lines six, separated by bars, with the states
    // first. The names keep their accents here, which is why the tests expect "Sao Paulo" from the
    // writer.
    QString linhas;
    // With todasAsUFs false only SP goes in. A code from another state then cannot be answered
    // from the file and has to go to the service.
    for (const auto &uf : kUFs)
        if (todasAsUFs || QLatin1String(uf[1]) == QLatin1String("SP"))
            linhas += u(uf[0]) + u("|") + u(uf[1]) + u("|Estado|XX|Regiao|0|0\n");
    linhas += u("3550308|São Paulo|35|SP|1521.2|12325232\n3509502|Campinas|35|SP|795.7|1213792\n");
    QFile f(pasta + u("/DERiRIZO.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(linhas.toUtf8());
    // The file is closed before the lookup reads it, so that buffered lines are on disk by then.
    f.close();
    // The object is shared and not released here, so its address setting and content outlast this
    // call and reach later tests.
    TDERiRIZO *ibge = CarregarIBGE(pasta);
    ibge->setURLServico(u("http://127.0.0.1:1"));
    // Reading again replaces what an earlier call left in the shared object;
    // FalhaDaConsultaPorCodigoInterrompe calls this function twice with different states.
    ibge->LerCache();
}

TEST(MDFeW, MunicipioDoEmitenteNormatizado)
{
    struct Caso
    {
        const char *nome;
        bool normatizar;
        int cMun;
        const char *xMun;
        const char *UF;
        const char *esperado; // the written enderEmit part from cMun to UF
        bool resultado;
        const char *alerta = nullptr; // one alert the writer must give
    };
    // Every state is in the cache, so a code that is not found raises nothing: the name and even
    // the UF given are written empty, as for 3599999 in a known state and for 99, which is no
    // state. A name that is not found keeps its text and leaves the code at zeros.
    const Caso casos[] = {
        // The code found is written, but the check reads the code given.
        {"codigo pelo nome", true, 0, "Campinas", "SP",
         "<cMun>3509502</cMun><xMun>Campinas</xMun><CEP>01001000</CEP><UF>SP</UF>", false,
         "ID:#035/cMun(Código IBGE do município) - Conteúdo inválido."},
        {"nome e UF pelo codigo", true, 3550308, "", "",
         "<cMun>3550308</cMun><xMun>Sao Paulo</xMun><CEP>01001000</CEP><UF>SP</UF>", true},
        {"sem normatizar nada muda", false, 0, "Campinas", "SP",
         "<cMun>0000000</cMun><xMun>Campinas</xMun><CEP>01001000</CEP><UF>SP</UF>", false},
        {"nome nao encontrado", true, 0, "Cidade Nenhuma", "SP",
         "<cMun>0000000</cMun><xMun>Cidade Nenhuma</xMun>", false},
        {"codigo nao encontrado", true, 3599999, "", "SP",
         "<cMun>3599999</cMun><xMun/><CEP>01001000</CEP><UF/>", false},
        {"codigo de UF invalida", true, 9912345, "", "SP",
         "<cMun>9912345</cMun><xMun/><CEP>01001000</CEP><UF/>", false},
        {"nem codigo nem nome", true, 0, "", "SP", "<cMun>0000000</cMun><xMun/>", false},
        {"exterior", true, 0, "EXTERIOR", "EX", "<cMun>0000000</cMun><xMun>EXTERIOR</xMun>", false},
    };
    Fuso fuso;
    // The folder must outlive the loop, because each writer is pointed at its path.
    auto pasta = testutil::tempDir();
    prepararIBGE(pasta->path(), true);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TMDFe m;
        preencher(m);
        // A reference into the model, so the comparisons at the end of the loop see what the
        // writer left there.
        TenderEmit &e = m.Emit.enderEmit;
        e.cMun = c.cMun;
        e.xMun = u(c.xMun);
        e.UF = u(c.UF);
        TMDFeW w(m);
        configurar(w);
        w.Opcoes.NormatizarMunicipios = c.normatizar;
        w.Opcoes.PathArquivoMunicipios = pasta->path();
        EXPECT_EQ(w.GerarXml(), c.resultado) << alertas(w).toStdString();
        if (c.alerta) {
            EXPECT_TRUE(alertas(w).contains(u(c.alerta))) << alertas(w).toStdString();
        }
        EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(u(c.esperado)))
            << w.Gerador.ArquivoFormatoXML.toStdString();
        // What the lookup finds goes into the text only. In the first case the text holds 3509502
        // while the model keeps 0, so a later write starts from the same input.
        EXPECT_EQ(e.cMun, c.cMun);
        EXPECT_EQ(e.xMun, u(c.xMun));
        EXPECT_EQ(e.UF, u(c.UF));
    }
}

TEST(MDFeW, FalhaDaConsultaPorCodigoInterrompe)
{
    Fuso fuso;
    auto pasta = testutil::tempDir();
    // With SP alone in the cache, a code starting with 33 forces a query, which fails at once on
    // the closed port.
    prepararIBGE(pasta->path(), false);
    TMDFe m;
    preencher(m);
    m.Emit.enderEmit.cMun = 3304557; // a state the cache does not hold
    // The name is emptied so that the lookup goes by code.
    m.Emit.enderEmit.xMun.clear();
    TMDFeW w(m);
    configurar(w);
    w.Opcoes.NormatizarMunicipios = true;
    w.Opcoes.PathArquivoMunicipios = pasta->path();
    // A failed query is not the same as a code that is not found: it ends the write with an
    // exception instead of leaving fields empty.
    EXPECT_THROW(w.GerarXml(), VOVUrURaZazerurar);

    // The next call starts afresh.
    prepararIBGE(pasta->path(), true);
    m.Emit.enderEmit.cMun = 3550308;
    EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
    // The same writer is used again after the exception, so the start of the text shows that
    // nothing of the interrupted manifest remains in front of the new one.
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.startsWith(u("<MDFe xmlns=")));
}

} // namespace
