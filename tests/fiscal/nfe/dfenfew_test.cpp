// The NF-e writer: golden documents of every layout and frame, the access
// key and its stored code, the count alerts of the long lists and the
// municipality rule against a fake locality service.
#include "tests/fiscal/nfe/nfew_suporte.h"

#include "radudfeutil.h"

#include <gtest/gtest.h>

namespace {

using namespace nfewteste;

// Fills invoice models, runs TNFeW over them and compares the XML, the alert lines and the changed
// model fields with expected text. A test starts from preencher, changes the fields it is about,
// builds the writer on that model and then calls GerarXml. The writer works on the model itself
// and stores the key data back into it, so a written model differs from the prepared one; table
// rows therefore each get a new model and writer. preencherPartes and preencherProtocolo add the
// optional groups and the protocol with its signature values, and the signature tests depend on
// the second one filling both.
const QString kChaveRef = u("35240111222333000181550010000000011123456796");

// Every party group and every kind of referenced document.
void preencherPartes(TNFe &n)
{
    // Documents and phone numbers come partly punctuated and partly as plain digits, here and in
    // the groups below. The golden file nfe400_partes.xml fixes how each is written, so changing
    // the punctuation of a value changes what the case covers. The CNPJ of this group also ends up
    // in the access key, which ChaveDeAcesso checks.
    TAvulsa &a = n.Avulsa;
    a.CNPJ = u("11444777000161");
    a.xOrgao = u("SECRETARIA DA FAZENDA");
    a.matr = u("12345");
    a.xAgente = u("AGENTE FISCAL");
    a.fone = u("(11) 3222-1111");
    a.UF = u("SP");
    a.nDAR = u("778899");
    a.dEmi = QDateTime(QDate(2024, 3, 14), QTime(0, 0));
    a.vDAR = c(123.45);
    a.repEmi = u("POSTO FISCAL CENTRO");
    a.dPag = QDateTime(QDate(2024, 3, 14), QTime(0, 0));

    n.Ide.dSaiEnt = QDateTime(QDate(2024, 3, 15), QTime(14, 0, 0));
    n.Emit.xFant = u("LOJA TESTE");
    n.Emit.IM = u("1234567");
    n.Emit.CNAE = u("4751201");
    n.Emit.enderEmit.fone = u("(11) 3333-4444");
    // The dots belong to the case: DestinatarioEInscricao shows the same number written as
    // 81234560 in a 4.00 document with iie1.
    n.Dest.IE = u("81.234.560");
    n.Dest.indIEDest = iie1;
    n.Dest.email = u("compras@cliente.com.br");

    TRetirada &r = n.Retirada;
    r.CNPJCPF = u("11222333000181");
    r.xNome = u("DEPOSITO CENTRAL");
    r.xLgr = u("RUA DO DEPOSITO");
    r.nro = u("50");
    r.xBairro = u("BRAS");
    r.cMun = 3550308;
    r.xMun = u("SAO PAULO");
    r.UF = u("SP");
    r.IE = u("ISENTO");
    TEntrega &e = n.Entrega;
    e.CNPJCPF = u("123.456.789-09");
    e.xLgr = u("RUA DA ENTREGA");
    e.nro = u("7");
    e.xBairro = u("CENTRO");
    e.cMun = 3304557;
    e.xMun = u("RIO DE JANEIRO");
    e.UF = u("RJ");
    e.cPais = 1058;
    e.xPais = u("BRASIL");
    e.IE = u("81.234.560");
    n.autXML.New()->CNPJCPF = u("11444777000161");
    n.autXML.New()->CNPJCPF = u("12345678909");

    // One entry per kind of reference: a key, a second key tag, a paper invoice, a rural
    // producer's invoice, a CT-e key and a fiscal printer coupon. An entry here fills one kind
    // alone, because the writer looks at the kinds separately; AlertasDasPartes fills two in one
    // entry and gets alerts from both.
    TNFrefCollectionItem *ref = n.Ide.NFref.New();
    ref->refNFe = kChaveRef;
    // The blanks split the 44 digits into groups of four, so this reference also covers a key that
    // is not given as bare digits.
    n.Ide.NFref.New()->refNFeSig = u("3524 0111 2223 3300 0181 5500 1000 0000 0211 0000 0130");
    ref = n.Ide.NFref.New();
    ref->RefNF.cUF = 35;
    ref->RefNF.AAMM = u("2401");
    ref->RefNF.CNPJ = u("11222333000181");
    ref->RefNF.mod = 1;
    ref->RefNF.serie = 2;
    ref->RefNF.nNF = 345;
    ref = n.Ide.NFref.New();
    ref->RefNFP.cUF = 35;
    ref->RefNFP.AAMM = u("2312");
    ref->RefNFP.CNPJCPF = u("12345678909");
    ref->RefNFP.IE = u("ISENTO");
    ref->RefNFP.mod = u("04");
    ref->RefNFP.serie = 0;
    ref->RefNFP.nNF = 77;
    n.Ide.NFref.New()->refCTe = u("35240111222333000181570010000000011123456793");
    ref = n.Ide.NFref.New();
    ref->RefECF.mod = ecf2D;
    ref->RefECF.nECF = u("1");
    ref->RefECF.nCOO = u("4567");
}

void preencherProtocolo(TNFe &n, bool mensagem)
{
    // The protocol and the signature are filled together, as a processed document carries both. A
    // test that wants a signed document without the protocol has to clear nProt afterwards, as
    // AssinaturaPelaOpcao does.
    TProcNFe &p = n.ProcNFe;
    p.tpAmb = taProducao;
    p.verAplic = u("SP_NFE_PL009_V4");
    p.chNFe = u("35240311222333000181550010000012341102030408");
    p.dhRecbto = QDateTime(QDate(2024, 3, 15), QTime(10, 21, 2));
    p.nProt = u("135240000012345");
    // Same value as Signature.DigestValue below: the protocol repeats the digest of the document
    // it authorises. Keep the two equal when changing either.
    p.digVal = u("q7dsEJxXS6KeSFrtN5nIGnE1LsE=");
    p.cStat = 100;
    // The reader decoded these; written back they must be escaped again.
    p.xMotivo = u("Autorizado o uso da NF-e <teste> & cia");
    // The message code and text are optional in the protocol, so the golden files cover it once
    // with them and once without. The text holds an ampersand and a less-than sign, which makes it
    // depend on the same escaping as xMotivo.
    if (mensagem) {
        p.cMsg = 200;
        p.xMsg = u("Uso & abuso < 1");
    }
    n.Signature.DigestValue = u("q7dsEJxXS6KeSFrtN5nIGnE1LsE=");
    n.Signature.SignatureValue = u("c2lnbmF0dXJlIG9mIGEgdGVzdCBkb2N1bWVudA==");
    n.Signature.X509Certificate = u("Y2VydGlmaWNhdGUgb2YgYSB0ZXN0IGRvY3VtZW50");
}

QString alertas(const TNFeW &w)
{
    // One alert a line, used as the failure message when GerarXml returns false where a document
    // without alerts was expected.
    return w.Gerador.ListaDeAlertas.join(u("\n"));
}

// One row of DocumentosDourados. The preparation is a plain function pointer, so its lambdas
// cannot capture anything; this lets the test call it twice and get two equal, independent models.
struct CasoDourado
{
    const char *arquivo;
    const char *esquema; // empty: the layout has no schema here
    void (*preparar)(TNFe &);
};

// Each golden document, written by the plain writer; where the layout has an
// official schema, the same model written with fixed tax, total, transport
// and payment groups must satisfy it.
TEST(DfeNFeW, DocumentosDourados)
{
    const CasoDourado casos[] = {
        {"nfe400_partes.xml", "schemas/nfe/nfe_v4.00.xsd",
         [](TNFe &n) {
             preencher(n, 4.00);
             preencherPartes(n);
         }},
        {"nfce400_sem_dest.xml", "schemas/nfe/nfe_v4.00.xsd",
         [](TNFe &n) {
             preencher(n, 4.00, 65);
             n.Ide.tpAmb = taHomologacao;
             // Adds item number 2 after the one that preencher supplies, so this document also
             // shows how more than one item is written.
             novoItem(n, 2);
             n.infNFeSupl.qrCode = u("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
                                     "35240311222333000181650010000012341102030400|2|2|1|"
                                     "1E6E8A3B2F4C5D6E7F8091A2B3C4D5E6F7081920");
             n.infNFeSupl.urlChave = u("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
         }},
        // The country table of the key unit lists only the codes outside the
        // check-digit rule, so Argentina (0639) still raises the E14 alert.
        {"nfe400_exterior_homologacao.xml", "schemas/nfe/nfe_v4.00.xsd",
         [](TNFe &n) {
             preencher(n, 4.00);
             n.Ide.tpAmb = taHomologacao;
             n.Ide.idDest = idd3;
             TDest &d = n.Dest;
             // The CNPJ has to go, or the buyer would carry a national document beside the foreign
             // id set on the next line.
             d.CNPJCPF.clear();
             d.idEstrangeiro = u("AR20123456789");
             d.xNome = u("IMPORTADORA DEL SUR SA");
             d.enderDest.cMun = 0;
             d.enderDest.xMun = u("BUENOS AIRES");
             // BA is meant as a place in Argentina although it is also the abbreviation of a
             // Brazilian state. For a country code other than 1058 the writer puts the fixed
             // address 9999999, EXTERIOR, EX, as AlertasDasPartes checks.
             d.enderDest.UF = u("BA");
             d.enderDest.CEP = 0;
             d.enderDest.cPais = 639;
             d.enderDest.xPais = u("ARGENTINA");
             d.indIEDest = iie9;
         }},
        {"nfce310_qrcode_cdata.xml", "schemas/nfe/nfe_v3.10.xsd",
         [](TNFe &n) {
             preencher(n, 3.10, 65);
             // The address contains bare ampersands, which XML text cannot hold unless they are
             // escaped or stand in a CDATA section. The expected file fixes which form the 3.10
             // layout gets.
             n.infNFeSupl.qrCode =
                 u("https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/"
                   "ConsultaQRCode.aspx?chNFe=35240311222333000181650010000012341102030400&nVersao=100"
                   "&tpAmb=1&dhEmi=323032342D30332D31355431303A32303A33302D30333A3030&vNF=50.25&vICMS=0.00"
                   "&digVal=71376473454A785853364B65534672744E356E49476E45314C73453D&cIdToken=000001"
                   "&cHashQRCode=0123456789ABCDEF0123456789ABCDEF01234567");
             n.infNFeSupl.urlChave = u("nao escrito antes de 4.00");
         }},
        {"nfe310.xml", "schemas/nfe/nfe_v3.10.xsd",
         [](TNFe &n) {
             preencher(n, 3.10);
             n.Ide.dSaiEnt = QDateTime(QDate(2024, 3, 15), QTime(14, 0, 0));
             n.Dest.indIEDest = iie1;
             n.Dest.IE = u("81.234.560");
             n.Ide.NFref.New()->refNFe = kChaveRef;
         }},
        {"nfe200.xml", "",
         [](TNFe &n) {
             preencher(n, 2.00);
             n.Ide.dSaiEnt = QDateTime(QDate(2024, 3, 15), QTime(0, 0));
             // The date 1899-12-30 is day zero of Delphi's TDateTime, so this value stands for a
             // time of day alone. The 2.00 case takes the exit date and the exit hour from two
             // fields, while the 3.10 case puts both in dSaiEnt.
             n.Ide.hSaiEnt = QDateTime(QDate(1899, 12, 30), QTime(14, 5, 0));
             n.Dest.indIEDest = iie9;
             n.Dest.IE = u("81.234.560");
             n.Ide.NFref.New()->refNFe = kChaveRef;
         }},
        {"nfeproc400_com_msg.xml", "schemas/nfe/procNFe_v4.00.xsd",
         [](TNFe &n) {
             preencher(n, 4.00);
             preencherProtocolo(n, true);
         }},
        {"nfeproc400_sem_msg.xml", "schemas/nfe/procNFe_v4.00.xsd",
         [](TNFe &n) {
             preencher(n, 4.00);
             preencherProtocolo(n, false);
         }},
        {"nfeproc200.xml", "",
         [](TNFe &n) {
             preencher(n, 2.00);
             preencherProtocolo(n, false);
         }},
    };
    // A named local lives until the end of the test, so it covers every write in the loop; an
    // unnamed temporary would be destroyed at the end of its own statement.
    FusoFixo fuso;
    for (const CasoDourado &caso : casos) {
        SCOPED_TRACE(caso.arquivo);
        TNFe nfe;
        caso.preparar(nfe);
        TNFeW w(nfe);
        w.GerarXml();
        const QString erro = conferirEsperado(u(caso.arquivo), saida(w));
        EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();

        // Tests the first character of the path: an empty string marks a layout without a schema
        // and skips the second write. The field must not be null, since it is dereferenced here.
        if (*caso.esquema) {
            // A second model is prepared because the first write has already stored values in nfe.
            // The signature also has to be added here, since the default option writes it only
            // when its values are filled and the golden files of the plain documents are kept
            // without it.
            TNFe outra;
            caso.preparar(outra);
            // The schema requires the signature; its values are not checked.
            outra.Signature.DigestValue = u("q7dsEJxXS6KeSFrtN5nIGnE1LsE=");
            outra.Signature.SignatureValue = u("c2lnbmF0dXJlIG9mIGEgdGVzdCBkb2N1bWVudA==");
            outra.Signature.X509Certificate = u("Y2VydGlmaWNhdGUgb2YgYSB0ZXN0IGRvY3VtZW50");
            TNFeW completo(outra);
            completo.GerarXml();
            EXPECT_EQ(errosDeEsquema(completo.Gerador.ArquivoFormatoXML, u(caso.esquema)).toStdString(), "");
        }
    }
}

TEST(DfeNFeW, EstadoDaVersao)
{
    FusoFixo fuso;
    // The row for 3.00 pins the boundary: decimals and percentages still behave as in 2.00 there
    // and change at 3.10, from tcDe2 to tcDe4. The unit value type is the same, tcDe10, in all
    // four rows.
    const struct
    {
        double versao;
        bool decimais;
        TdfeTipoCampo percentual;
        const char *texto;
    } casos[] = {{2.00, false, tcDe2, "2.00"},
                 {3.00, false, tcDe2, "3.00"},
                 {3.10, true, tcDe4, "3.10"},
                 {4.00, true, tcDe4, "4.00"}};
    for (const auto &caso : casos) {
        TNFe nfe;
        preencher(nfe, caso.versao);
        TNFeW w(nfe);
        w.GerarXml();
        // The version state is read after GerarXml, when the writer has worked through a document
        // of that version.
        EXPECT_EQ(w.VersaoDecimais(), caso.decimais) << caso.texto;
        EXPECT_EQ(w.TipoPercentual(), caso.percentual) << caso.texto;
        EXPECT_EQ(w.TipoValorUnitario(), tcDe10) << caso.texto;
        EXPECT_EQ(w.VersaoTexto(), u(caso.texto));
    }
    // An untouched model and writer, without a write, show the default options. Other tests lean
    // on them: the signature left out when its values are empty, and CamposFatObrigatorios on in
    // the billing cases.
    TNFe nfe;
    TNFeW w(nfe);
    EXPECT_TRUE(w.Opcoes.GerarTagIPIparaNaoTributado());
    EXPECT_FALSE(w.Opcoes.GerarTXTSimultaneamente);
    EXPECT_FALSE(w.Opcoes.NormatizarMunicipios);
    EXPECT_EQ(w.Opcoes.GerarTagAssinatura, taSomenteSeAssinada);
    EXPECT_FALSE(w.Opcoes.ValidarInscricoes());
    EXPECT_FALSE(w.Opcoes.ValidarListaServicos());
    EXPECT_TRUE(w.Opcoes.CamposFatObrigatorios);
    EXPECT_EQ(w.Opcoes.ForcarGerarTagRejeicao938, fgtNunca);
    EXPECT_EQ(w.Opcoes.ForcarGerarTagRejeicao906, fgtNunca);
    EXPECT_EQ(w.Gerador.Opcoes.QuebraLinha, u(";"));
}

// The drawn code goes back into the model, so the next write reuses it.
TEST(DfeNFeW, ChaveDeAcesso)
{
    FusoFixo fuso;
    // Both 0 and -1 ask the writer to draw a code; values from -2 down are the separate case after
    // the loop.
    for (int codigo : {0, -1}) {
        SCOPED_TRACE(codigo);
        TNFe nfe;
        preencher(nfe, 4.00);
        nfe.Ide.cNF = codigo;
        TNFeW w(nfe);
        EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
        const QString chave = w.ChaveNFe();
        // An assertion and not an expectation, because the cuts below rely on fixed positions:
        // digits 35 to 42, counted from zero, are the code and digit 43 is the check digit.
        ASSERT_EQ(chave.size(), 44);
        EXPECT_TRUE(ValidarChave(chave));
        EXPECT_EQ(nfe.InfNFe.Id, u("NFe") + chave);
        // Compared as numbers because the model loses leading zeros: a key part 00012345 is 12345
        // in cNF. The tag checks further down compare text, so there the eight digits must be
        // kept.
        EXPECT_EQ(nfe.Ide.cNF, chave.mid(35, 8).toInt());
        EXPECT_EQ(nfe.Ide.cDV, chave.right(1).toInt());
        EXPECT_TRUE(ValidarCodigoDFe(nfe.Ide.cNF, nfe.Ide.nNF, 8));
        EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(u("<cNF>") + chave.mid(35, 8) + u("</cNF>")));
        EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(u("<cDV>") + chave.right(1) + u("</cDV>")));

        const QString primeira = w.Gerador.ArquivoFormatoXML;
        // The second write finds the drawn code in cNF and must not draw again. A new code would
        // change the key, the check digit and the Id, and the two texts would differ.
        w.GerarXml();
        EXPECT_EQ(w.Gerador.ArquivoFormatoXML, primeira);
    }

    // A read document (code -2 and below) keeps code 0.
    TNFe lida;
    preencher(lida, 4.00);
    lida.Ide.cNF = -2;
    TNFeW w(lida);
    w.GerarXml();
    EXPECT_EQ(w.ChaveNFe().mid(35, 8), u("00000000"));
    EXPECT_EQ(lida.Ide.cNF, 0);
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(u("<cNF>00000000</cNF>")));

    // The tax office issuing on someone's behalf puts its own CNPJ in the key.
    TNFe avulsa;
    preencher(avulsa, 4.00);
    preencherPartes(avulsa);
    TNFeW wa(avulsa);
    wa.GerarXml();
    EXPECT_EQ(ExtrairCNPJCPFChaveAcesso(wa.ChaveNFe()), u("11444777000161"));
    // The first 20 digits are state 35, year and month 2403, then the 14 digits of the CNPJ, here
    // that of Avulsa and not the issuer's 11222333000181.
    EXPECT_EQ(wa.ChaveNFe().left(20), u("35240311444777000161"));
}

// Without the three signature values the default writes no Signature.
TEST(DfeNFeW, AssinaturaPelaOpcao)
{
    FusoFixo fuso;
    // Rows for an unsigned and a signed model under the options. The conditional options appear
    // twice, since their result depends on the model; taNunca is tried on a signed model and
    // taSempre on an unsigned one, where they override what the model holds.
    const struct
    {
        TdfeTagAssinatura opcao;
        bool assinada;
        bool escreve;
    } casos[] = {{taSomenteSeAssinada, false, false},
                 {taSomenteSeAssinada, true, true},
                 {taNunca, true, false},
                 {taSempre, false, true},
                 {taSomenteParaNaoAssinada, false, true},
                 {taSomenteParaNaoAssinada, true, false}};
    for (const auto &caso : casos) {
        TNFe nfe;
        preencher(nfe, 4.00);
        if (caso.assinada)
            preencherProtocolo(nfe, false);
        // Takes the protocol number away and leaves the signature values, so that a signed model
        // is still written as a bare document. The check that the text ends with the closing NFe
        // tag depends on this.
        nfe.ProcNFe.nProt.clear();
        TNFeW w(nfe);
        w.Opcoes.GerarTagAssinatura = caso.opcao;
        w.GerarXml();
        const QString &x = w.Gerador.ArquivoFormatoXML;
        EXPECT_EQ(x.contains(u("<Signature ")), caso.escreve) << int(caso.opcao) << caso.assinada;
        if (caso.escreve) {
            EXPECT_TRUE(x.endsWith(u("</Signature></NFe>")));
            // The writer fills the URI in the model as well: a hash sign, NFe and the key, which
            // is the Id that the signature refers to.
            EXPECT_EQ(nfe.Signature.URI, u("#NFe") + w.ChaveNFe());
        }
    }
}

// 1,000 references and 991 items: all written, each count alert once.
TEST(DfeNFeW, ListasAlemDoMaximo)
{
    FusoFixo fuso;
    TNFe nfe;
    preencher(nfe, 4.00);
    for (int i = 0; i < 1000; ++i)
        nfe.Ide.NFref.New()->refNFe = kChaveRef;
    // Starts at 2 because preencher already supplies item 1: the 990 items added here make 991,
    // one above the limit of 990.
    for (int i = 2; i <= 991; ++i)
        novoItem(nfe, i);
    for (int i = 0; i < 11; ++i)
        nfe.autXML.New()->CNPJCPF = u("11444777000161");
    TNFeW w(nfe);
    EXPECT_FALSE(w.GerarXml());
    const QString &x = w.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(x.count(u("<NFref>")), 1000);
    EXPECT_EQ(x.count(u("<det nItem=")), 991);
    EXPECT_EQ(x.count(u("</det>")), 991);
    EXPECT_TRUE(x.contains(u("<det nItem=\"991\">")));
    EXPECT_EQ(x.count(u("<autXML>")), 11);
    // The whole list is compared, in order, so an alert repeated for each surplus entry or any
    // further alert fails the test. The order is that of writing: references, then autXML, then
    // items.
    EXPECT_EQ(
        w.Gerador.ListaDeAlertas,
        QStringList({u("TAG:<ide> ID:B12a/NFref(Quantidade de Documento Fiscal) - Número de ocorrências "
                       "maior que o máximo permitido - Máximo 999."),
                     u("TAG: ID:G50/autXML() - Número de ocorrências maior que o máximo permitido - "
                       "Máximo 10."),
                     u("TAG: ID:H02/nItem(Numero do item) - Número de ocorrências maior que o máximo "
                       "permitido - Máximo 990.")}));
}

// The alert lines carry their field IDs and descriptions as the layout names them.
TEST(DfeNFeW, AlertasDasPartes)
{
    FusoFixo fuso;
    TNFe nfe;
    preencher(nfe, 4.00);
    nfe.Ide.cUF = 99;
    nfe.Emit.enderEmit.UF = u("XX");
    // Brazil is 1058, so this code makes the recipient foreign as well as unknown. One change
    // therefore gives both the alert on cPais and the foreign address checked at the end.
    nfe.Dest.enderDest.cPais = 1059; // not in the country table
    nfe.Dest.enderDest.xPais = u("NENHUM");
    TNFrefCollectionItem *r = nfe.Ide.NFref.New();
    // The reference key of the other tests with its last digit changed: the modulo 11 sum over the
    // first 43 digits is 445, which leaves 5, so the check digit is 11 - 5 = 6 and not 0.
    r->refNFe = u("35240111222333000181550010000000011123456790");
    r->RefNF.cUF = 35;
    // Year 24, month 13: four digits as required, but no such month.
    r->RefNF.AAMM = u("2413");
    r->RefNF.CNPJ = u("11222333000181");
    r->RefNF.mod = 4;
    r->RefNF.nNF = 1;
    TNFeW w(nfe);
    EXPECT_FALSE(w.GerarXml());
    const QStringList &a = w.Gerador.ListaDeAlertas;
    // Looks for a complete alert line, not for a part of one, so a changed tag path, ID or
    // description fails. Alerts beyond the ones asked for are tolerated here.
    const auto tem = [&](const char *linha) { return a.contains(u(linha)); };
    EXPECT_TRUE(tem("TAG:<ide> ID:B02/cUF(Código IBGE da UF) - Conteúdo inválido."))
        << alertas(w).toStdString();
    EXPECT_TRUE(
        tem("TAG:<ide><NFref> ID:B13/refNFe(Chave de acesso das NF-e referenciadas) - Conteúdo inválido."));
    EXPECT_TRUE(tem("TAG:<ide><NFref><refNF> ID:B16/AAMM(Ano e Mês) - Periodo inválido."));
    EXPECT_TRUE(tem(
        "TAG:<ide><NFref><refNF> ID:B18/mod(Modelo do Documento Fiscal) - Modelo de documento inválido."));
    EXPECT_TRUE(tem("TAG:<emit><enderEmit> ID:C12/UF(Sigla da UF) - Conteúdo inválido."));
    EXPECT_TRUE(tem("TAG:<dest><enderDest> ID:E14/cPais(Código do País) - Conteúdo inválido."));
    // The recipient abroad is written with the foreign id and the fixed address.
    EXPECT_TRUE(
        w.Gerador.ArquivoFormatoXML.contains(u("<idEstrangeiro/><xNome>CLIENTE EXEMPLO LTDA</xNome>")));
    EXPECT_TRUE(
        w.Gerador.ArquivoFormatoXML.contains(u("<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>")));
}

TEST(DfeNFeW, DestinatarioEInscricao)
{
    FusoFixo fuso;
    // The expected text runs to the closing dest tag, so it also proves that nothing follows the
    // registration. Note the two forms of an empty one: blanks with iie1 in 4.00 still give an
    // empty IE tag, while iie9 in model 65 gives none.
    const struct
    {
        double versao;
        int mod;
        TdfeIndIEDest ind;
        const char *ie;
        const char *esperado; // from indIEDest (or IE below 3.10) to the end of dest
    } casos[] = {
        {4.00, 55, iie1, "81.234.560", "<indIEDest>1</indIEDest><IE>81234560</IE></dest>"},
        {4.00, 55, iie2, "ISENTO", "<indIEDest>2</indIEDest></dest>"},
        {4.00, 55, iie9, "", "<indIEDest>9</indIEDest></dest>"},
        {4.00, 55, iie1, "ISENTO", "<indIEDest>1</indIEDest><IE>ISENTO</IE></dest>"},
        {4.00, 55, iie1, "   ", "<indIEDest>1</indIEDest><IE/></dest>"},
        {4.00, 65, iie9, "   ", "<indIEDest>9</indIEDest></dest>"},
        {3.00, 55, iie9, "", "</enderDest></dest>"},
        {2.00, 55, iie2, "", "</enderDest><IE/></dest>"},
        {2.00, 55, iie2, "12.345", "</enderDest><IE>12345</IE></dest>"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.esperado);
        TNFe nfe;
        // Filled as model 55 and switched afterwards, so that all rows start from the same
        // recipient and the model 65 row has one to write.
        preencher(nfe, caso.versao, 55);
        nfe.Ide.mod = caso.mod;
        nfe.Dest.indIEDest = caso.ind;
        nfe.Dest.IE = u(caso.ie);
        TNFeW w(nfe);
        w.GerarXml();
        EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(u(caso.esperado)))
            << w.Gerador.ArquivoFormatoXML.toStdString();
        // Layouts before 3.10 have no indIEDest tag, and the writer sets the field to iie1
        // whatever the row put there: the 3.00 row goes in with iie9, the 2.00 rows with iie2.
        if (caso.versao < 3.10) {
            EXPECT_EQ(nfe.Dest.indIEDest, iie1); // stored back in the model
        }
    }
}

// Contingency: the entry time with the state's offset from 3.00, without it before.
TEST(DfeNFeW, Contingencia)
{
    FusoFixo fuso;
    const struct
    {
        double versao;
        const char *esperado;
    } casos[] = {{4.00, "<verProc>LOJA 1.0</verProc><dhCont>2024-03-15T09:00:00-03:00</dhCont>"
                        "<xJust>SEM CONEXAO COM A SEFAZ DESDE AS 9H</xJust></ide>"},
                 {2.00, "<verProc>LOJA 1.0</verProc><dhCont>2024-03-15T09:00:00</dhCont>"
                        "<xJust>SEM CONEXAO COM A SEFAZ DESDE AS 9H</xJust></ide>"}};
    for (const auto &caso : casos) {
        TNFe nfe;
        preencher(nfe, caso.versao);
        nfe.Ide.tpEmis = teContingencia;
        nfe.Ide.dhCont = QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0));
        nfe.Ide.xJust = u("SEM CONEXAO COM A SEFAZ DESDE AS 9H");
        TNFeW w(nfe);
        EXPECT_TRUE(w.GerarXml()) << alertas(w).toStdString();
        EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(u(caso.esperado)))
            << w.Gerador.ArquivoFormatoXML.toStdString();
        // Digit 34 of the key, counted from zero, is the emission type, placed between the
        // document number and the code. Contingency must therefore show in the key as well as in
        // dhCont and xJust.
        EXPECT_EQ(w.ChaveNFe().mid(34, 1), TpEmisToStr(teContingencia));
    }
}

} // namespace
