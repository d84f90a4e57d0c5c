// The archive of every fiscal XML on the store's database: the best row of a
// document (protocol first, then the newest by the server's clock), the
// writers per document kind, the stored text coming back byte for byte (a
// signed note still verifies), saving to files and moving a row to the front.
#include "fiscal_fixture.h"

#include "bibfiscal_xml.h"
#include "certificados_teste.h"
#include "dfedistdfeint.h"
#include "dfeeventonfe.h"
#include "dfenfe.h"
#include "entrypoints.h"
#include "mdfemodelo.h"
#include "radumdfe.h"
#include "radumdfemanifestos.h"
#include "radunfe.h"
#include "radunfeconfiguracoes.h"
#include "radunfedistribuicao.h"
#include "radunfenotasfiscais.h"
#include "radunfeservicos.h"
#include "radunfewseventos.h"
#include "testutil.h"
#include "vx_trataerros.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "tests/fiscal/nfe/nfew_suporte.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>

using fiscaltest::FiscalTest;

namespace {

// The 44-digit access key carries model 55, series 001 and number 000001234, while the note row
// below has NTF_NUMERO 12. The two differ, so an expected "NÚMERO 12" shows that the details text
// is built from the column and not from the key.
const QString kChaveNota = u("35241211222333000181550010000012341102030405");

// Seeds one record of each document kind and leaves it as the data module's current row, because
// the archive's id and fallback functions take no record argument and work from those rows. The
// helpers read the XMLS table through a separate fbtest::Database instead of the functions under
// test.
class ArquivoXMLTest : public FiscalTest
{
  protected:
    // The primary keys differ on purpose (note 1, letter 5, voiding 3, manifest 7), so an id built
    // from the wrong dataset cannot pass by chance. The base SetUp runs first because exec and dm
    // are used right after it.
    void SetUp() override
    {
        FiscalTest::SetUp();
        // NTF_XML is filled and NTF_CANCELA_XML is empty. The tests use the first to show that an
        // archive row beats the fallback column, and the second to show that a blank fallback
        // produces no file.
        exec(u("INSERT INTO NOTASFISCAIS (NTF_CODIGO, CON_CODIGO, NTF_NUMERO, NTF_SERIE, NTF_MODELO, NTF_CHAVE, "
               "NTF_XML, NTF_CANCELA_XML) VALUES (1, 2, 12, '1', '55', '") +
             kChaveNota + u("', '<nota-do-cadastro/>', '')"));
        exec(u("INSERT INTO NOTASCARTAS (NTC_CODIGO, NTF_CODIGO, NTC_XML) VALUES (5, 1, '<carta/>')"));
        // Model 65 differs from the note's 55, so the type of a voiding row can be traced to this
        // record and not to the current note.
        exec(u("INSERT INTO NOTASINUTILIZA (NIN_CODIGO, NIN_MODELO, NIN_SERIE, NIN_INICIO, NIN_FINAL, "
               "NIN_JUSTIFICA, NIN_XML) VALUES (3, 65, 2, 40, 45, 'NUMERACAO PULADA PELO SISTEMA', '<inut/>')"));
        exec(u("INSERT INTO NOTASMANIFDEST (NMD_CODIGO, NMD_CHAVE) VALUES (7, '") + kChaveNota + u("')"));
        // The key stored here holds number 33 and differs from the key inside the manifest
        // fixture, which lets the tests tell whether a row's key came from this table or from the
        // component.
        exec(u("INSERT INTO MDFE (MDF_UUID, MDF_MODELO, MDF_SERIE, MDF_NMDF, MDF_ENVIO_CHAVE) VALUES "
               "('0A1B2C3D-0000-0000-0000-00000000000F', '58', 1, 33, "
               "'35241211222333000181580010000000331000000330')"));
        // The MDF-e list reads its vehicle too; the archive needs the document only.
        dm->MDF.setSelectSQL(u("SELECT * FROM MDFE"));
        // Reopening makes the datasets fetch the rows just inserted. Each table was given a single
        // record here, so that record becomes the current one.
        for (TDMDataSet *ds : {&dm->NTF, &dm->NTC, &dm->NIN, &dm->NMD, &dm->MDF}) {
            ds->Close();
            ds->Open();
        }
    }

    // One archive row reduced to what the writers decide; date, time and XML text are left out.
    // The defaulted comparison covers every field, so finding an expected row with contains()
    // needs all seven to match.
    struct Linha
    {
        QString tipo, opera, status, id, detalhes, chave, protocolo; // protocolo "NULL" when null
        bool operator==(const Linha &) const = default;
    };
    // Every row of the archive, oldest first by the server's clock.
    QList<Linha> linhas()
    {
        // COALESCE turns a null protocol into the text "NULL", which keeps it distinct from an
        // empty string. Rows with the same date and time come back in no fixed order, so a test
        // may index the list only after giving the rows different moments with datar().
        fbtest::Database db(path);
        QList<Linha> l;
        for (const auto &r : db.rows(u("SELECT XML_TIPO, XML_OPERA, XML_STATUS, XML_ID, XML_DETALHES, XML_CHAVE, "
                                       "COALESCE(XML_PROTOCOLO, 'NULL') FROM XMLS ORDER BY XML_DATA, XML_HORA")))
            l << Linha{r.value(0), r.value(1), r.value(2), r.value(3), r.value(4), r.value(5), r.value(6)};
        return l;
    }
    // Puts a row, found by its XML, at a moment of the past.
    void datar(const QString &xml, const char *quando)
    {
        // Splits "2024-12-01 08:00:00" at the blank into date and time. The row is matched by its
        // whole XML text pasted between quotes, so each XML a test dates must be unique and hold
        // no apostrophe.
        const QStringList dh = u(quando).split(QLatin1Char(' '));
        exec(u("UPDATE XMLS SET XML_DATA = '%1', XML_HORA = '%2' WHERE XML_DADOS = '%3'").arg(dh[0], dh[1], xml));
    }
    // Firebird turns a TIME into text with four decimals, so a row dated 10:00:00 reads back as
    // "2024-12-01 10:00:00.0000".
    QString dataDe(const QString &xml)
    {
        fbtest::Database db(path);
        return db.rows(u("SELECT XML_DATA || ' ' || XML_HORA FROM XMLS WHERE XML_DADOS = '") + xml + u("'"))
            .value(0)
            .value(0);
    }
    // Returns a marker text when the file cannot be opened, so a missing file never compares equal
    // to an empty one.
    static QByteArray bytesDe(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo)");
    }
};

TEST_F(ArquivoXMLTest, OperationNamesAndIds)
{
    // The position in the list is the operation code that the writers and searches take: 0 is
    // GERAR, 1 CANCELAR, 3 INUTILIZAR, 8 the interested actor.
    const QStringList nomes{u("GERAR"),
                            u("CANCELAR"),
                            u("ENCERRAR"),
                            u("INUTILIZAR"),
                            u("CARTA DE CORREÇÃO"),
                            u("EPEC"),
                            u("MANIFESTO DE DESTINATÁRIO"),
                            u("CANCELAR POR SUBSTITUIÇÃO"),
                            u("AUTOR INTERESSADO - TRANSPORTADOR")};
    for (int i = 0; i < nomes.size(); ++i)
        EXPECT_EQ(XML_NomeOperacao(i), nomes[i]) << i;
    // Codes just outside 0 to 8 give an empty name instead of failing.
    EXPECT_EQ(XML_NomeOperacao(-1), QString());
    EXPECT_EQ(XML_NomeOperacao(9), QString());
    // An id is a prefix for the document kind plus the primary key of the current row in that
    // kind's dataset, so moving a dataset to another record changes the id. The MDF-e uses its
    // UUID as the key.
    EXPECT_EQ(XML_IdNFe(), u("NFE_1"));
    EXPECT_EQ(XML_IdCarta(), u("NTC_5"));
    EXPECT_EQ(XML_IdInutiliza(), u("NIN_3"));
    EXPECT_EQ(XML_IdManifesto(), u("NMD_7"));
    EXPECT_EQ(XML_IdMDFe(), u("MDFE_0A1B2C3D-0000-0000-0000-00000000000F"));
}

TEST_F(ArquivoXMLTest, BestRowProtocolFirstThenNewestAndMoveToFront)
{
    // The caller passes the status "ASSINADA", but the row has a protocol, so it is stored as
    // "TRANSMITIDO COM SUCESSO", as checked below.
    XML_Gravar(0, u("NF-e"), u("ASSINADA"), u("<com-protocolo/>"), u("135240000000001"), kChaveNota, u("D"),
               u("NFE_1"));
    // Same operation, id and key as the row before, with a protocol of blanks only. It must count
    // as having none and keep the status it was given.
    XML_Gravar(0, u("NF-e"), u("REJEITADA"), u("<sem-protocolo/>"), u("   "), kChaveNota, u("D"), u("NFE_1"));
    datar(u("<com-protocolo/>"), "2024-12-01 08:00:00");
    datar(u("<sem-protocolo/>"), "2024-12-02 09:00:00");
    // The row without protocol is a day newer and still loses: the date only decides between rows
    // that are equal on protocol.
    EXPECT_EQ(XML_Buscar(0, u("NFE_1"), u("padrão")), u("<com-protocolo/>"));
    EXPECT_EQ(XML_UltimoEncontrado(), u("<com-protocolo/>"));
    // The accountant export takes rows with a protocol: a blank one is NULL.
    EXPECT_EQ(linhas().value(1).protocolo, u("NULL"));
    EXPECT_EQ(linhas().value(1).status, u("REJEITADA"));
    EXPECT_EQ(linhas().value(0).status, u("TRANSMITIDO COM SUCESSO"));

    // Two without protocol: the newer; move to front on the older makes it win,
    // and touches only that operation, id and key.
    XML_Gravar(1, u("NF-e"), u("A"), u("<antiga/>"), QString(), kChaveNota, u("D"), u("NFE_2"));
    XML_Gravar(1, u("NF-e"), u("B"), u("<nova/>"), QString(), kChaveNota, u("D"), u("NFE_2"));
    // This row differs from the two before it only in its key. XML_Buscar goes by operation and
    // id, so it competes with them; the move to front also looks at the key.
    XML_Gravar(1, u("NF-e"), u("C"), u("<outra-chave/>"), QString(), u("999"), u("D"), u("NFE_2"));
    XML_Gravar(0, u("NF-e"), u("D"), u("<outra-operacao/>"), QString(), kChaveNota, u("D"), u("NFE_2"));
    datar(u("<antiga/>"), "2024-12-01 10:00:00");
    datar(u("<nova/>"), "2024-12-01 10:00:01");
    datar(u("<outra-chave/>"), "2024-11-01 10:00:00");
    datar(u("<outra-operacao/>"), "2024-11-01 10:00:00");
    EXPECT_EQ(XML_Buscar(1, u("NFE_2"), QString()), u("<nova/>"));
    // Moving gives the row the server's current time, so a row dated in November overtakes the two
    // of December.
    XML_MoverParaFrentePorChave(1, u("NFE_2"), u("999"));
    EXPECT_EQ(XML_Buscar(1, u("NFE_2"), QString()), u("<outra-chave/>"));
    // Puts the row back in the past. Otherwise its recent time would compete with that of the next
    // move.
    datar(u("<outra-chave/>"), "2024-11-01 10:00:00");
    XML_MoverParaFrentePorChave(1, u("NFE_2"), kChaveNota); // the best of that key is <nova/>
    // A key with no row is accepted silently and changes nothing.
    XML_MoverParaFrentePorChave(1, u("NFE_2"), u("sem linha"));
    EXPECT_EQ(XML_Buscar(1, u("NFE_2"), QString()), u("<nova/>"));
    // The older row shares operation, id and key with the one just moved, yet keeps its date: a
    // move touches the best row only, not the whole group. The next two checks do the same for
    // another key and another operation.
    EXPECT_EQ(dataDe(u("<antiga/>")), u("2024-12-01 10:00:00.0000"));
    EXPECT_EQ(dataDe(u("<outra-chave/>")), u("2024-11-01 10:00:00.0000"));
    EXPECT_EQ(dataDe(u("<outra-operacao/>")), u("2024-11-01 10:00:00.0000"));

    // No row: the fallback, also an empty one.
    EXPECT_EQ(XML_Buscar(2, u("NFE_2"), u("<padrao/>")), u("<padrao/>"));
    EXPECT_EQ(XML_Buscar(0, u("NFE_9"), QString()), QString());
    // A search that finds nothing also clears the remembered last result, so the text of an
    // earlier hit does not linger.
    EXPECT_EQ(XML_UltimoEncontrado(), QString());
    // The fallback columns of the data module's current rows, only without a row.
    EXPECT_EQ(XML_BuscarNFe(0), u("<com-protocolo/>"));
    EXPECT_EQ(XML_BuscarNFe(4), u("<carta/>"));
    EXPECT_EQ(XML_BuscarNFe(3), u("<inut/>"));
}

TEST_F(ArquivoXMLTest, QuotesInIdAndKeyFindNothingAndBreakNothing)
{
    XML_Gravar(0, u("NF-e"), u("A"), u("<a/>"), QString(), kChaveNota, u("D"), u("NFE_1"));
    // The old date acts as a tripwire: if one of the calls below moved this row by mistake, its
    // date would jump to today.
    datar(u("<a/>"), "2024-12-01 10:00:00");
    // Each text would break or change a statement built by pasting it between quotes; the first,
    // for instance, would make the condition match every row. As values they match no id, so the
    // search returns its fallback.
    const QStringList hostis{u("NFE_1' OR '1'='1"), u("'"), u("NFE_1'; DELETE FROM XMLS; --"), u("O'Brien")};
    for (const QString &h : hostis) {
        EXPECT_EQ(XML_Buscar(0, h, u("nada")), u("nada")) << h.toStdString();
        EXPECT_NO_THROW(XML_MoverParaFrentePorChave(0, h, h)) << h.toStdString();
        // Here the id does exist and only the key is odd, so the row must still be left alone.
        EXPECT_NO_THROW(XML_MoverParaFrentePorChave(0, u("NFE_1"), h)) << h.toStdString();
    }
    // A quote is just a character: an id holding one is found as itself.
    XML_Gravar(0, u("NF-e"), u("A"), u("<aspas/>"), QString(), u("O'Brien"), u("D"), u("O'Brien"));
    EXPECT_EQ(XML_Buscar(0, u("O'Brien"), QString()), u("<aspas/>"));
    // The first row and the one just written are both there, so none of the texts ran as a
    // statement.
    EXPECT_EQ(linhas().size(), 2);
    EXPECT_EQ(dataDe(u("<a/>")), u("2024-12-01 10:00:00.0000"));
}

// A component of the store's issuing company, signing with the test A1.
class ArquivoXMLComNotaTest : public ArquivoXMLTest
{
  protected:
    // The folder must exist before the certificate factory is created on it, and the certificate
    // must be issued before its file and password can go into the configuration.
    void SetUp() override
    {
        ArquivoXMLTest::SetUp();
        QDir(pasta.path()).mkpath(u("ac"));
        fabrica = std::make_unique<certteste::Fabrica>(pasta.filePath(u("ac")));
        a1 = fabrica->emitir(u("a1"), certteste::pedidoA1());
        TConfiguracoesNFe &c = nfe.Configuracoes();
        c.Geral().setSSLLib(libOpenSSL);
        // The CSC and its id go into the QR Code of an NFC-e, so they matter for the model 65 note
        // and not for model 55.
        c.Geral().setIdCSC(u("1"));
        c.Geral().setCSC(u("0123456789ABCDEF0123456789ABCDEF"));
        c.Certificados().setArquivoPFX(a1.arquivoPFX);
        c.Certificados().setSenha(a1.senha);
        c.WebServices().setUF(u("SP"));
        c.WebServices().Ambiente = taHomologacao;
    }

    // Leaves exactly one signed note in the component and returns a reference into its list. The
    // next call clears that list, so copy what is needed, such as the key, before calling again.
    NotaFiscal &notaAssinada(int mod)
    {
        nfe.NotasFiscais().Clear();
        nfe.Configuracoes().Geral().setModeloDF(mod == 65 ? moNFCe : moNFe);
        NotaFiscal &n = nfe.NotasFiscais().Add();
        nfewteste::preencher(n.NFe(), 4.00, mod);
        // The environment has to be set before signing, because it lies inside the signed part of
        // the note and a later change would invalidate the signature.
        n.NFe().Ide.tpAmb = taHomologacao;
        n.Assinar();
        return n;
    }

    // The signed note with the authorisation the tax service gives.
    QString nfeProc(const QString &protocolo)
    {
        NotaFiscal &n = notaAssinada(55);
        QString assinado = n.XMLAssinado();
        // An XML declaration may stand only at the very start of a document, so it is cut off
        // before the note is embedded. The 2 skips the "?>" itself.
        if (assinado.startsWith(u("<?xml")))
            assinado = assinado.mid(assinado.indexOf(u("?>")) + 2);
        // The Id attribute is "NFe" followed by the 44 digits, so dropping three characters leaves
        // the key.
        const QString chave = n.NFe().InfNFe.Id.mid(3);
        return u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                 "xmlns=\"http://www.portalfiscal.inf.br/nfe\">") +
               assinado +
               u("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>") +
               chave + u("</chNFe><dhRecbto>2026-12-14T08:00:05-03:00</dhRecbto><nProt>") + protocolo +
               u("</nProt><digVal>") + n.NFe().Signature.DigestValue +
               u("</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"
                 "</nfeProc>");
    }

    // The signature refers to the note by its Id attribute. Without a DTD a verifier does not know
    // which attribute is an id, so the element that carries it is named here.
    std::pair<int, QString> verificarXmlsec1(const QString &arquivo)
    {
        return fabrica->verificarArquivo(arquivo, {u("http://www.portalfiscal.inf.br/nfe:infNFe")});
    }

    nfewteste::FusoFixo fuso;
    std::unique_ptr<certteste::Fabrica> fabrica;
    certteste::Certificado a1;
    TRADuNFe nfe;
};

TEST_F(ArquivoXMLComNotaTest, WritersBuildTheirRowsFromTheLoadedDocument)
{
    // An authorised note handed as text: loaded first, protocol and key from it.
    const QString proc = nfeProc(u("135240000000012"));
    // Read now, because notaAssinada(65) below empties the list that holds this note.
    const QString chave = nfe.NotasFiscais().Items(0).NFe().InfNFe.Id.mid(3);
    XML_GravarNFe(0, u("AUTORIZADA"), nfe, proc);

    // An NFC-e from the loaded, signed note, not authorised yet.
    exec(u("UPDATE NOTASFISCAIS SET NTF_MODELO = '65'"));
    dm->NTF.Close();
    dm->NTF.Open();
    // From here on the component holds the NFC-e and no longer the authorised note. The
    // cancellation rows below are still expected with kChaveNota, so their key comes from the
    // current NTF row and not from the loaded note.
    NotaFiscal &nfce = notaAssinada(65);
    const QString chaveNFCe = nfce.NFe().InfNFe.Id.mid(3);
    XML_GravarNFe(0, u("ASSINADA"), nfe);
    // Back to model 55, and reopened, so that the event rows that follow are described as NF-e.
    exec(u("UPDATE NOTASFISCAIS SET NTF_MODELO = '55'"));
    dm->NTF.Close();
    dm->NTF.Open();

    // A cancellation answer with its protocol, and one whose object lost it.
    TRetEventoNFe &ret = nfe.WebServices().EnvEvento().EventoRetorno();
    TRetInfEventoCollectionItem *r = ret.RetInfEvento.New();
    r->RetInfEvento.nProt = u("135240000000099");
    r->RetInfEvento.XML = u("<retEvento><infEvento><nProt>135240000000099</nProt></infEvento></retEvento>");
    XML_GravarEvento(1, u("CANCELADA"), nfe);
    // The object's protocol is now empty while the answer's text holds one ending in 100. The
    // expected row has that number, so the writer must fall back to the nProt inside the XML.
    r->RetInfEvento.nProt.clear();
    r->RetInfEvento.XML = u("<retEvento><infEvento><nProt>135240000000100</nProt></infEvento></retEvento>");
    XML_GravarEvento(1, u("CANCELADA"), nfe);
    // The interested actor's event still names its own note.
    nfe.EventoNFe().InfEvento.New()->InfEvento.chNFe = u("35000000000000000000000000000000000000000008");
    // For operation 8 the key is taken from the event, and the details shrink to "NF-e", since
    // series and number of the current note would describe another document.
    XML_GravarEvento(8, u("AUTOR"), nfe, u("<autor/>"));

    // A voiding, a manifest download and an MDF-e event.
    nfe.WebServices().Inutilizacao().Protocolo = u("135240000000200");
    nfe.WebServices().Inutilizacao().XMLProcInutNFe = u("<ProcInutNFe/>");
    // Type, series and number range come from the current voiding record, here model 65, series 2,
    // 40 to 45, although the current note is model 55. A voiding has no access key, so the key
    // column gets "NÃO EXISTE".
    XML_GravarInutilizacao(3, u("INUTILIZADA"), nfe);
    nfe.WebServices().DistribuicaoDFe().RetDistDFeInt().docZip.New()->XML =
        u("<nfeProc><protNFe><infProt><nProt>135240000000300</nProt></infProt></protNFe></nfeProc>");
    // No protocol is passed: the expected 135240000000300 is found in the text of the downloaded
    // document, and the key comes from the manifest record.
    XML_GravarManifesto(6, u("BAIXADA"), nfe);
    // The empty third argument leads to a NULL protocol, and so the row keeps the status
    // "ENCERRADA" instead of the success text.
    XML_GravarEventoMDFe(2, u("ENCERRADA"), u(""), u("<procEventoMDFe/>"));
    // A description of 60 characters is stored as 50.
    XML_Gravar(0, u("NF-e"), QString(60, QLatin1Char('X')), u("<longa/>"), QString(), QString(), QString(),
               u("NFE_1"));

    const QString detalhes = u("NF-e MODELO 55, SÉRIE 1, NÚMERO 12");
    const QString mdfe = u("35241211222333000181580010000000331000000330");
    const QList<Linha> esperadas{
        {u("NF-e"), u("GERAR"), u("TRANSMITIDO COM SUCESSO"), u("NFE_1"), detalhes, chave, u("135240000000012")},
        {u("NFC-e"), u("GERAR"), u("ASSINADA"), u("NFE_1"), u("NFC-e MODELO 65, SÉRIE 1, NÚMERO 12"), chaveNFCe,
         u("NULL")},
        {u("NF-e"), u("CANCELAR"), u("TRANSMITIDO COM SUCESSO"), u("NFE_1"), detalhes, kChaveNota,
         u("135240000000099")},
        {u("NF-e"), u("CANCELAR"), u("TRANSMITIDO COM SUCESSO"), u("NFE_1"), detalhes, kChaveNota,
         u("135240000000100")},
        {u("NF-e"), u("AUTOR INTERESSADO - TRANSPORTADOR"), u("AUTOR"), u("NFE_1"), u("NF-e"),
         u("35000000000000000000000000000000000000000008"), u("NULL")},
        {u("NFC-e"), u("INUTILIZAR"), u("TRANSMITIDO COM SUCESSO"), u("NIN_3"),
         u("NFC-e MODELO 65, SÉRIE 2, NÚMERO DE 40 ATÉ 45"), u("NÃO EXISTE"), u("135240000000200")},
        {u("MANIFESTO"), u("MANIFESTO DE DESTINATÁRIO"), u("TRANSMITIDO COM SUCESSO"), u("NMD_7"),
         u("MANIFESTO CHAVE ") + kChaveNota, kChaveNota, u("135240000000300")},
        {u("MDF-e"), u("ENCERRAR"), u("ENCERRADA"), u("MDFE_0A1B2C3D-0000-0000-0000-00000000000F"),
         u("MDF-e MODELO 58, SÉRIE 1, NÚMERO 33"), mdfe, u("NULL")},
        {u("NF-e"), u("GERAR"), QString(50, QLatin1Char('X')), u("NFE_1"), QString(), QString(), u("NULL")},
    };
    // Rows written in one second share the server's time: compare as sets.
    QList<Linha> obtidas = linhas();
    // The size check is needed beside the lookups, since contains() alone would not notice an
    // extra row.
    ASSERT_EQ(obtidas.size(), esperadas.size());
    for (const Linha &e : esperadas)
        EXPECT_TRUE(obtidas.contains(e)) << (e.opera + u(" ") + e.status + u(" ") + e.protocolo).toStdString();
    // The event answer's own text is what was stored.
    EXPECT_EQ(XML_Buscar(1, u("NFE_1"), QString()).left(10), u("<retEvento"));
}

TEST_F(ArquivoXMLComNotaTest, StoredTextComesBackByteForByte)
{
    // An authorised note archived and saved still verifies.
    const QString proc = nfeProc(u("135240000000012"));
    // The text passes through loading, the database and a file. A single changed byte in the
    // signed part, even in white space, would break the signature, hence the byte comparison and
    // the external verification.
    XML_GravarNFe(0, u("AUTORIZADA"), nfe, proc);
    const QString arquivo = pasta.filePath(u("nota.xml"));
    ASSERT_TRUE(XML_SalvarArquivoNFe(0, arquivo));
    EXPECT_EQ(bytesDe(arquivo), proc.toUtf8());
    const auto [codigo, saida] = verificarXmlsec1(arquivo);
    EXPECT_EQ(codigo, 0) << saida.toStdString();

    // A supplier's note with characters the database's code page lacks.
    const QString fornecedor = u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc><xNome>ŁÓDŹ ŠPÁRKŐ "
                                 "€ 中文 \xC2\x81\xC2\x8D</xNome><nProt>135240000000400</nProt></nfeProc>");
    XML_GravarManifesto(6, u("BAIXADA"), nfe, fornecedor);
    EXPECT_EQ(XML_Buscar(6, u("NMD_7"), QString()), fornecedor);
    // Writes over the longer file saved above, so the equality also shows that nothing of the old
    // content remains after the new text.
    ASSERT_TRUE(XML_SalvarArquivoPorOperacao(6, arquivo, u("NMD_7"), QString()));
    EXPECT_EQ(bytesDe(arquivo), fornecedor.toUtf8());

    // No row: the fallback when it is not blank, else no file.
    const QString outro = pasta.filePath(u("cancelamento.xml"));
    // Operation 1 has no archive row and the note's NTF_CANCELA_XML is empty, so the call returns
    // false and creates no file. Operation 4 below has no row either, but its fallback holds the
    // letter.
    EXPECT_FALSE(XML_SalvarArquivoNFe(1, outro));
    EXPECT_FALSE(QFile::exists(outro));
    ASSERT_TRUE(XML_SalvarArquivoNFe(4, outro));
    EXPECT_EQ(bytesDe(outro), QByteArray("<carta/>"));
}

TEST_F(ArquivoXMLTest, SaveProposesNamesByKindAndOperation)
{
    struct Caso
    {
        const char *tipo, *operacao, *nome;
    };
    // A correction letter gets the plain note name, and only the two cancelling operations add a
    // suffix. SAT names put "AD" before the key without a dash, and a kind with no rule gives an
    // empty name.
    const Caso casos[] = {
        {"NF-e", "GERAR", "K-nfe.xml"},
        {"NFC-e", "GERAR", "K-nfe.xml"},
        {"NF-e", "CANCELAR", "K-nfe-cancelamento.xml"},
        {"NFC-e", "CANCELAR POR SUBSTITUIÇÃO", "K-nfe-cancelamento.xml"},
        {"NF-e", "CARTA DE CORREÇÃO", "K-nfe.xml"},
        {"MDF-e", "ENCERRAR", "K-mdfe.xml"},
        {"SAT CF-e", "GERAR", "ADK.xml"},
        {"SAT CF-e", "CANCELAR", "ADK-canc.xml"},
        {"MANIFESTO", "MANIFESTO DE DESTINATÁRIO", ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(XML_NomeArquivoProposto(u(c.tipo), u(c.operacao), u("K")), u(c.nome)) << c.tipo << c.operacao;

    // The list's command: the dialog proposes the name and the file gets the
    // stored bytes.
    XML_Gravar(1, u("NF-e"), u("A"), u("<cancelamento/>"), QString(), kChaveNota, u("D"), u("NFE_1"));
    // The list commands act on the current row of the list opened here, so the filter also selects
    // the row.
    XML_Abrir(u("WHERE XML_ID = 'NFE_1'"));
    QString proposto;
    QStringList filtros;
    {
        // The answers must be registered before the command runs and stay alive while its dialog
        // is open; the inner block limits them to this one command.
        ui::ModalAnswers respostas;
        respostas.add(u("QFileDialog"), [&](QDialog &d) {
            auto &fd = static_cast<QFileDialog &>(d);
            filtros = fd.nameFilters();
            // "fileNameEdit" is the object name of the line edit inside Qt's own file dialog. A
            // native dialog has no such child, and the proposed name would stay empty.
            if (auto *nome = fd.findChild<QLineEdit *>(u("fileNameEdit")))
                proposto = nome->text();
            // The folder is set before the name because "escolhido.xml" is relative and resolves
            // against the dialog's directory. The proposed name was read earlier, as this
            // overwrites it.
            fd.setDirectory(pasta.path());
            if (auto *nome = fd.findChild<QLineEdit *>(u("fileNameEdit")))
                nome->setText(u("escolhido.xml"));
            return int(QDialog::Accepted);
        });
        entrypoints::RunCommand(u("Salvarxmlemarquivo2Click"), QString(), nullptr);
    }
    EXPECT_EQ(proposto, kChaveNota + u("-nfe-cancelamento.xml"));
    EXPECT_TRUE(filtros.join(u("|")).contains(u("*.xml"))) << filtros.join(u("|")).toStdString();
    EXPECT_EQ(bytesDe(pasta.filePath(u("escolhido.xml"))), QByteArray("<cancelamento/>"));
}

TEST_F(ArquivoXMLTest, ChecksAndQuestionOfTheListCommands)
{
    // A row that exists but has no XML text, for the second of the two error messages.
    XML_Gravar(0, u("NF-e"), u("A"), QString(), QString(), kChaveNota, u("D"), u("NFE_1"));
    XML_Gravar(0, u("NF-e"), u("B"), u("<b/>"), QString(), kChaveNota, u("D"), u("NFE_2"));
    datar(u("<b/>"), "2024-12-01 10:00:00");

    // Runs a command and returns the message of the exception it throws, or "(nada)" when it
    // throws none, so a missing error shows up as a readable difference.
    auto erro = [](void (*rotina)()) {
        try {
            rotina();
        } catch (const rtl::Exception &e) {
            return e.message();
        }
        return u("(nada)");
    };
    for (void (*rotina)() : {XML_SalvarArquivo, XML_MoverParaFrente}) {
        // This filter is meant to match no row, which leaves the list empty and nothing selected.
        XML_Abrir(u("WHERE XML_UUID = '1'"));
        EXPECT_EQ(erro(rotina), u("Nenhum xml selecionado!"));
        XML_Abrir(u("WHERE XML_ID = 'NFE_1'"));
        EXPECT_EQ(erro(rotina), u("O xml não foi gravado!"));
    }

    // The question: "no" leaves the row, "yes" gives it the server's clock.
    QStringList perguntas;
    // 2 is the dialog's "no" and 1 its "yes". The list is opened again on each pass so that the
    // command finds the row selected.
    for (int resposta : {2, 1}) {
        XML_Abrir(u("WHERE XML_ID = 'NFE_2'"));
        ui::ModalAnswers respostas;
        respostas.add(u("Mover para Frente"), [&](QDialog &d) {
            perguntas << d.windowTitle();
            return resposta;
        });
        XML_MoverParaFrente();
    }
    EXPECT_EQ(perguntas, QStringList({u("Mover para Frente"), u("Mover para Frente")}));
    fbtest::Database db(path);
    const auto r = db.rows(u("SELECT XML_DATA FROM XMLS WHERE XML_ID = 'NFE_2'"));
    // The row was dated 2024-12-01 above, so today's date can only come from the confirmed move.
    EXPECT_EQ(r.value(0).value(0), QDate::currentDate().toString(u("yyyy-MM-dd")));
}

// Manifest rows from the MDF-e component: the protocol and key of its first
// manifest, NULL without a protocol, an XML argument loaded into the list
// first; the row found again and saved as stored.
TEST_F(ArquivoXMLTest, ManifestRowsFromTheComponent)
{
    QFile f(testutil::fixture(QStringLiteral("mdfe/mdfe_v300_assinado.xml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Drops the XML declaration and surrounding white space so that the manifest can be embedded
    // in mdfeProc.
    const QString assinado =
        QString::fromUtf8(f.readAll()).remove(QRegularExpression(u("^<\\?xml[^>]*\\?>\\s*"))).trimmed();
    // The fixture's own key, with number 1, unlike the key and number 33 of the MDFE record. The
    // expected rows combine both sources: the key comes from the manifest, the id and details from
    // the record.
    const QString chave = u("35241211222333000181580010000000011123456785");
    const QString proc = u("<mdfeProc xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">") + assinado +
                         u("<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>SVRS</verAplic><chMDFe>") +
                         chave +
                         u("</chMDFe><dhRecbto>2024-12-10T10:05:00-03:00</dhRecbto><nProt>941240000000001</nProt>"
                           "<digVal>AAAA</digVal><cStat>100</cStat><xMotivo>Autorizado o uso do MDF-e</xMotivo>"
                           "</infProt></protMDFe></mdfeProc>");

    // Authorised: the manifest as the component holds it.
    mdfe::TRADuMDFe autorizado;
    ASSERT_TRUE(autorizado.Manifestos().LoadFromString(proc));
    XML_GravarMDFe(0, u("AUTORIZADO"), autorizado);
    // Signed but not sent: no protocol.
    mdfe::TRADuMDFe semProtocolo;
    ASSERT_TRUE(semProtocolo.Manifestos().LoadFromString(assinado));
    XML_GravarMDFe(0, u("ASSINADO"), semProtocolo);
    // From an XML argument, through the registry as the MDF-e issuing calls
    // it: the text replaces what the component held.
    mdfe::TRADuMDFe outro;
    // An empty manifest is put in beforehand. Ending with a count of 1 and the protocol below
    // proves that the XML replaced it and was not added after it.
    outro.Manifestos().Add();
    // The registry passes arguments by name, and the component travels as a QObject pointer
    // without a transfer of ownership, so it must outlive the call. Code 2 is ENCERRAR; the
    // description "ENCERRADO" gives way to the success status because the XML has a protocol.
    QVariantMap v{{u("Codigo"), 2},
                  {u("Descricao"), u("ENCERRADO")},
                  {u("Componente"), QVariant::fromValue<QObject *>(&outro)},
                  {u("XML"), proc}};
    ASSERT_TRUE(entrypoints::RunCall(u("XML_GravarMDFe"), v));
    ASSERT_EQ(outro.Manifestos().Count(), 1);
    EXPECT_EQ(outro.Manifestos().Items(0).MDFe().procMDFe.nProt, u("941240000000001"));

    const QString id = u("MDFE_0A1B2C3D-0000-0000-0000-00000000000F");
    const QString detalhes = u("MDF-e MODELO 58, SÉRIE 1, NÚMERO 33");
    const QList<Linha> esperadas{
        {u("MDF-e"), u("GERAR"), u("TRANSMITIDO COM SUCESSO"), id, detalhes, chave, u("941240000000001")},
        {u("MDF-e"), u("GERAR"), u("ASSINADO"), id, detalhes, chave, u("NULL")},
        {u("MDF-e"), u("ENCERRAR"), u("TRANSMITIDO COM SUCESSO"), id, detalhes, chave, u("941240000000001")},
    };
    const QList<Linha> obtidas = linhas();
    ASSERT_EQ(obtidas.size(), esperadas.size());
    for (const Linha &e : esperadas)
        EXPECT_TRUE(obtidas.contains(e)) << (e.opera + u(" ") + e.status + u(" ") + e.protocolo).toStdString();

    // The row without protocol, written later, loses to the authorised one.
    const QString achado = XML_BuscarMDFe(0);
    // What is archived is the manifest's original text as loaded, not a newly generated one.
    EXPECT_EQ(achado, autorizado.Manifestos().Items(0).XMLOriginal());
    EXPECT_TRUE(achado.contains(u("<nProt>941240000000001</nProt>")));
    const QString arquivo = pasta.filePath(u("manifesto.xml"));
    ASSERT_TRUE(XML_SalvarArquivoMDFe(0, arquivo));
    EXPECT_EQ(bytesDe(arquivo), achado.toUtf8());
    // The row for operation 2 came from the XML argument, so the file must equal that argument
    // byte for byte.
    ASSERT_TRUE(XML_SalvarArquivoMDFe(2, arquivo));
    EXPECT_EQ(bytesDe(arquivo), proc.toUtf8());
}

} // namespace
