// The EPEC, the interested actor, the recipient manifest and the download of
// the manifested note against the fake tax service.
#include "eventos_suporte.h"

#include "bibfiscal_dm.h"
#include "bibfiscal_xml.h"
#include "danfe_nfce.h"
#include "dm.h"
#include "entrypoints.h"
#include "eventos_destinatario.h"
#include "platform/os/printers.h"
#include "platform/report/output.h"
#include "radudfeutil.h"
#include "respostas_operacoes.h"
#include "testutil.h"
#include "vx_previewfr_form.h"
#include "vx_relcupom.h"

#include "distribuicao_falsa.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"

#include <QFile>
#include <QRegularExpression>

using eventosteste::elemento;
using eventosteste::EventosTest;

namespace {

std::string txt(const QStringList &l)
{
    return l.join(QLatin1Char('\n')).toStdString();
}

// A supplier's note of model 55 that no fill made, with its check digit.
const QString kChaveFornecedor = [] {
    // By the layout of the access key these are 43 digits: state 35, year and month 2612, the
    // CNPJ, model 55, series 001, number 000000456, emission type 1 and code 00000456. Modulo11
    // supplies the 44th.
    const QString base = u("3526121122233300018155001000000456100000456");
    return base + QString::number(Modulo11(base));
}();

// Stands in for the system's printers with a single one. Its name has to match the IMPRESSORA
// entry that the receipt test writes to impressao.ini.
class ImpressorasBaixado : public os::PrinterSystem
{
  public:
    QStringList printerNames() const override { return {u("Termica")}; }
    QString defaultPrinter() const override { return u("Termica"); }
    os::PrinterDetails details(const QString &) const override { return {u("ipp://x/ipp"), false, 800}; }
};

} // namespace

// The functions under test take no record as a parameter: they work on the row that is open. That
// is why manifesto and ator both delete their fixed row, insert it anew and open it, which also
// clears any protocol left by an earlier send.
class DestinatarioTest : public EventosTest
{
  protected:
    void SetUp() override
    {
        // The base comes first: the folder, the service table and the fake service used below are
        // its work.
        EventosTest::SetUp();
        QFile tabela(pasta.filePath(u("DIReVUdUvizeduz.ini")));
        ASSERT_TRUE(tabela.open(QIODevice::ReadOnly));
        QStringList linhas = QString::fromLatin1(tabela.readAll()).split(u("\r\n"));
        tabela.close();
        // The address must stand inside the [NFe_AN_H] section, so it goes right below the header.
        // If the header were not found, indexOf would give -1 and the line would land at index 0,
        // above the sections.
        linhas.insert(linhas.indexOf(u("[NFe_AN_H]")) + 1,
                      u("NFeDistribuicaoDFe_1.01=") +
                          servico->url(QString::fromUtf8(fiscalteste::caminhoNFe(
                              QString::fromLatin1(operacoesteste::kServicoDistribuicao)))));
        // The whole table is written back, so the old content is truncated. Splitting and joining
        // on the same line ending, and Latin-1 both ways, leave the other lines as they were.
        ASSERT_TRUE(tabela.open(QIODevice::WriteOnly | QIODevice::Truncate));
        tabela.write(linhas.join(u("\r\n")).toLatin1());
        tabela.close();
    }
    // The scripted answers live as long as respostas, so the dialogs of f have to open while f
    // runs. Tests then read them from dialogos.
    void rodar(const std::function<void()> &f)
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        f();
    }
    // "operation|id|key|status" of the archive rows, oldest first.
    QStringList arquivo(const QString &onde)
    {
        // Opened anew on each call, so the rows come from the database and not from a dataset the
        // program still has open. The condition is pasted in as it stands and may join several
        // tests with AND.
        fbtest::Database db(path);
        QStringList linhas;
        for (const QStringList &r :
             db.rows(u("SELECT XML_OPERA, XML_ID, XML_CHAVE, XML_STATUS FROM XMLS WHERE ") + onde +
                     u(" ORDER BY XML_DATA, XML_HORA")))
            linhas << r.join(u("|"));
        return linhas;
    }
    // The protocol is pasted as an SQL literal, so a filled one brings its own quotes, as in
    // "'135260000000999'", and the default is the bare word NULL. The key, by contrast, is quoted
    // by the statement.
    void manifesto(int tipo, const char *protocolo = "NULL", const QString &chave = kChaveFornecedor)
    {
        mudar(u("DELETE FROM NOTASMANIFDEST WHERE NMD_CODIGO = 6001"));
        mudar(u("INSERT INTO NOTASMANIFDEST (NMD_CODIGO, NMD_DATA, NMD_HOTA, NMD_TIPO, NMD_PROTOCOLO, "
                "NMD_CHAVE) "
                "VALUES (6001, CURRENT_DATE, '09:00:00', %1, %2, '%3')")
                  .arg(tipo)
                  .arg(u(protocolo), chave));
        BibFiscalAbrirCaso("NMD", "NMD_CODIGO", 6001);
    }
    // The document is stored with its punctuation on purpose: the event is expected to carry the
    // digits alone.
    void ator(const QString &chave)
    {
        mudar(u("DELETE FROM NOTASTRANSPINTERES WHERE NTIN_CODIGO = 5001"));
        mudar(
            u("INSERT INTO NOTASTRANSPINTERES (NTIN_CODIGO, NTIN_DATA, NTIN_HORA, NTIN_LOTE, NTIN_CHAVE, "
              "NTIN_TIPOAUTOR, NTIN_TIPOAUTORIZA, NTIN_CPFCNPJ) VALUES (5001, CURRENT_DATE, '09:00:00', 77, "
              "'%1', 'taEmpresaEmitente', 'taPermite', '11.222.333/0001-81')")
                .arg(chave));
        BibFiscalAbrirCaso("NTIN", "NTIN_CODIGO", 5001);
    }
};

TEST_F(DestinatarioTest, EPECWritesOnlyWithAProtocol)
{
    autorizar(901);
    // Status 136 counts as a registered event here, and 573 further down as a refusal.
    cStatEvento = 136;
    bool r = false;
    rodar([&r] { r = NFeRADU_EPECEnvio(); });
    EXPECT_TRUE(r);
    ASSERT_EQ(eventosRecebidos().size(), 1);
    EXPECT_EQ(elemento(eventosRecebidos()[0], u("tpEvento")), u("110140"));
    EXPECT_FALSE(coluna(901, "NTF_PROTOCOLOEPEC").isEmpty());
    EXPECT_EQ(arquivo(u("XML_OPERA = 'EPEC'")).size(), 1);
    ASSERT_EQ(dialogos.size(), 1) << txt(dialogos);
    EXPECT_TRUE(dialogos[0].startsWith(u("Informação: "))) << txt(dialogos);

    // Without a protocol nothing is written, and the dialog still shows.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_PROTOCOLOEPEC = NULL WHERE NTF_CODIGO = 901"));
    // The UPDATE goes straight to the table. Positioning the note again makes the program see the
    // protocol as empty instead of the one just received.
    posicionarNota(901);
    cStatEvento = 573;
    dialogos.clear();
    rodar([&r] { r = NFeRADU_EPECEnvio(); });
    EXPECT_FALSE(r);
    EXPECT_EQ(coluna(901, "NTF_PROTOCOLOEPEC"), QString());
    // Still the row of the first send: the refused one archived nothing.
    EXPECT_EQ(arquivo(u("XML_OPERA = 'EPEC'")).size(), 1);
    ASSERT_EQ(dialogos.size(), 1) << txt(dialogos);
    EXPECT_TRUE(dialogos[0].startsWith(u("Informação: ERRO ENVIAR EPEC NOTA FISCAL ELETRÔNICA\r")))
        << txt(dialogos);
}

TEST_F(DestinatarioTest, InterestedActorSendsItsReader)
{
    const QString chave = autorizar(901);
    // The actor row carries the key of the note just authorised, and that key must come back in
    // chNFe.
    ator(chave);
    rodar([] { NFeRADU_AtorInteressado_Transmite(); });
    ASSERT_EQ(eventosRecebidos().size(), 1);
    const QString corpo = eventosRecebidos()[0];
    EXPECT_EQ(elemento(corpo, u("tpEvento")), u("110150"));
    EXPECT_EQ(elemento(corpo, u("chNFe")), chave);
    EXPECT_TRUE(corpo.contains(u("<autXML><CNPJ>11222333000181</CNPJ></autXML>"))) << corpo.toStdString();
    EXPECT_FALSE(
        value(u("SELECT NTIN_PROTOCOLO FROM NOTASTRANSPINTERES WHERE NTIN_CODIGO = 5001")).isEmpty());
    EXPECT_EQ(arquivo(u("XML_OPERA = 'AUTOR INTERESSADO - TRANSPORTADOR'")).size(), 1);
    // Two dialogs are expected in this order, the question before sending and then the result.
    ASSERT_EQ(dialogos.size(), 2) << txt(dialogos);
    EXPECT_EQ(dialogos[0], u("Transmitir: Desteja transmitir o evento para a receita?"));
    EXPECT_TRUE(dialogos[1].startsWith(u("Transmitido: Evento transmitido com sucesso!\r"))) << txt(dialogos);

    // The batch refused raises in the component: the error is shown and
    // nothing is archived.
    cStatLote = 215;
    // Batch and event are both refused. The protocol check is left out here, and the proof is the
    // error dialog together with the unchanged archive count.
    cStatEvento = 215;
    dialogos.clear();
    // Inserted afresh, because the first send left its protocol in the row.
    ator(chave);
    rodar([] { NFeRADU_AtorInteressado_Transmite(); });
    ASSERT_EQ(dialogos.size(), 2) << txt(dialogos);
    EXPECT_TRUE(dialogos[1].startsWith(u("Erro: Erro ao transmitir o evento!\r"))) << txt(dialogos);
    EXPECT_EQ(arquivo(u("XML_OPERA = 'AUTOR INTERESSADO - TRANSPORTADOR'")).size(), 1);

    // The service failing raises inside and is shown.
    fiscalteste::Roteiro falha;
    falha.status = 500;
    falha.corpo = "falha";
    // The event goes to the national environment.
    servico->rota(fiscalteste::caminhoNFe(u("RecepcaoEvento")), falha);
    // The failure is set on the general path and on the national one, so the event meets it
    // whichever of the two it takes.
    servico->rota(fiscalteste::caminhoNFe(u("RecepcaoEventoAN")), falha);
    dialogos.clear();
    ator(chave);
    rodar([] { NFeRADU_AtorInteressado_Transmite(); });
    ASSERT_EQ(dialogos.size(), 2) << txt(dialogos);
    EXPECT_TRUE(dialogos[1].startsWith(u("Erro: Erro ao transmitir o evento!\r"))) << txt(dialogos);
    EXPECT_EQ(arquivo(u("XML_OPERA = 'AUTOR INTERESSADO - TRANSPORTADOR'")).size(), 1) << txt(dialogos);
}

TEST_F(DestinatarioTest, ManifestKindsAreSentAndFiledUnderTheCurrentInvoice)
{
    posicionarNota(901);
    // The stored kind is a small number that is turned into an event code. The last case shows the
    // fallback: 7 is not a known kind and goes out as 210200, like 0.
    const struct
    {
        int tipo;
        const char *evento;
    } casos[] = {{0, "210200"}, {1, "210210"}, {2, "210220"}, {3, "210240"}, {7, "210200"}};
    for (const auto &c : casos) {
        manifesto(c.tipo);
        // Both possible archive ids are emptied, so the single row expected below can only come
        // from this pass.
        mudar(u("DELETE FROM XMLS WHERE XML_ID IN ('NMD_6001', 'NFE_901')"));
        dialogos.clear();
        rodar([] { NFeRADU_ManifestoDestinatario(false); });
        EXPECT_EQ(elemento(eventosRecebidos().last(), u("tpEvento")), u(c.evento)) << c.tipo << txt(dialogos);
        // "Operation not performed" goes with its reason.
        EXPECT_EQ(elemento(eventosRecebidos().last(), u("xJust")),
                  c.tipo == 3 ? u("Operacao nao realizada pelo destinatario") : QString());
        EXPECT_FALSE(value(u("SELECT NMD_PROTOCOLO FROM NOTASMANIFDEST WHERE NMD_CODIGO = 6001")).isEmpty());
        // COALESCE turns NULL into 0, so one comparison catches a batch number that was not
        // written as well as one written as zero.
        EXPECT_NE(value(u("SELECT COALESCE(NMD_LOTE, 0) FROM NOTASMANIFDEST WHERE NMD_CODIGO = 6001")),
                  u("0"));
        const QStringList arq = arquivo(u("XML_OPERA = 'MANIFESTO DE DESTINATÁRIO'"));
        ASSERT_EQ(arq.size(), 1) << txt(arq);
        EXPECT_TRUE(arq[0].startsWith(u("MANIFESTO DE DESTINATÁRIO|NFE_901|"))) << txt(arq);
        // The question and the result; nothing is printed after it.
        ASSERT_EQ(dialogos.size(), 2) << txt(dialogos);
        EXPECT_TRUE(dialogos[1].startsWith(u("Operação: MANIFESTO DE DESTINATÁRIO: "))) << txt(dialogos);
    }
    // The manifest's own id is kept for the note downloaded for it.
    EXPECT_TRUE(arquivo(u("XML_ID = 'NMD_6001'")).isEmpty());

    // Already sent: refused before the question.
    manifesto(1, "'135260000000999'");
    // The count is taken before the attempt. Together with the single error dialog it proves that
    // nothing was asked or sent.
    const int enviados = eventosRecebidos().size();
    dialogos.clear();
    rodar([] { NFeRADU_ManifestoDestinatario(false); });
    EXPECT_EQ(
        dialogos,
        QStringList{u("Erro: O protocolo já foi preenchido, o manifesto parece já ter sido entregue!")});
    EXPECT_EQ(eventosRecebidos().size(), enviados);
}

TEST_F(DestinatarioTest, DownloadArchivesTheNoteUnderTheManifestOnlyWhenFound)
{
    // Unknown key: the answer and the line, nothing archived.
    manifesto(1, "'135260000000999'");
    // The fake service answers without packets, which is how a key it does not know is reported.
    fiscalteste::DistribuicaoFalsa vazia;
    vazia.cStat = 137;
    vazia.xMotivo = u("Nenhum documento localizado");
    servico->rota(fiscalteste::caminhoNFe(QString::fromLatin1(operacoesteste::kServicoDistribuicao)),
                  fiscalteste::roteiroDistribuicao(vazia));
    rodar([] { NFeRADU_BaixarXML(true); });
    ASSERT_EQ(dialogos.size(), 1) << txt(dialogos);
    EXPECT_TRUE(dialogos[0].endsWith(u("\rNÃO FOI ENCONTRADO DOCUMENTO PARA ESTA CHAVE!"))) << txt(dialogos);
    EXPECT_TRUE(arquivo(u("XML_ID = 'NMD_6001'")).isEmpty());

    // Without a download there is nothing to print.
    dialogos.clear();
    // The failed download left no row under NMD_6001, and the printing depends on that row.
    rodar([] { NFeRADU_DanfeBaixado(); });
    EXPECT_EQ(dialogos,
              QStringList{u("Erro: Não foi possível carregar o xml, tente usar a função BAIXAR XML DA "
                            "NOTA antes!")});

    // Found: the note is filed under the manifest's id.
    const QString nota =
        u("<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe") + kChaveFornecedor + u("\"/></NFe></nfeProc>");
    fiscalteste::DistribuicaoFalsa achada;
    // One packet holding a processed note whose Id carries the key of the open manifest. The
    // schema name travels with the content.
    achada.pacotes = {{u("000000000000003"), u("procNFe_v4.00.xsd"), nota.toUtf8(), QString()}};
    servico->rota(fiscalteste::caminhoNFe(QString::fromLatin1(operacoesteste::kServicoDistribuicao)),
                  fiscalteste::roteiroDistribuicao(achada));
    dialogos.clear();
    rodar([] { NFeRADU_BaixarXML(true); });
    ASSERT_EQ(dialogos.size(), 1) << txt(dialogos);
    EXPECT_TRUE(dialogos[0].startsWith(u("Informação: "))) << txt(dialogos);
    const QStringList arq = arquivo(u("XML_ID = 'NMD_6001'"));
    ASSERT_EQ(arq.size(), 1) << txt(arq);
    // Filed with the key of the downloaded note and the status MANIFESTADO, under the manifest's
    // id and not under that of an issued note.
    EXPECT_EQ(arq[0], u("MANIFESTO DE DESTINATÁRIO|NMD_6001|") + kChaveFornecedor + u("|MANIFESTADO"));
}

TEST_F(DestinatarioTest, DownloadedNoteIsPrintedByItsModel)
{
    // Notes of both models authorised here stand for the downloaded ones,
    // archived under the manifest as a download files them.
    const auto baixada = [this](int nota) {
        // A real authorisation is used because printing needs a complete note, unlike the bare
        // nfeProc that is enough for the download test.
        const QString chave = autorizar(nota);
        manifesto(1, "'135260000000999'", chave);
        // Both models are filed under the same id. Without this, the XML of note 901 could still
        // be found when 908 is printed.
        mudar(u("DELETE FROM XMLS WHERE XML_ID = 'NMD_6001'"));
        XML_Gravar(6, u("NF-e"), u("MANIFESTADO"), XML_BuscarNFe(0), QString(), chave, QString(),
                   u("NMD_6001"));
        return coluna(nota, "NTF_NUMERO");
    };

    // Model 55: the A4 DANFE in the preview.
    const QString numero = baixada(901);
    QStringList vistos;
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        // The answer is tied to the form's name, which is what makes the cast valid. It records
        // the title and the page count and then closes the preview as cancelled.
        respostas.add(u("TFrmPreviewFR"), [&vistos](QDialog &d) {
            auto &f = static_cast<TFrmPreviewFR &>(d);
            vistos << f.windowTitle() + u("|") + QString::number(f.Prepared().pageCount());
            return int(ui::mrCancel);
        });
        NFeRADU_DanfeBaixado();
    }
    EXPECT_EQ(vistos, QStringList{u("Visualizando DANFE NF. ") + numero + u("|1")}) << txt(dialogos);

    // Model 65: the receipt on the workstation's receipt printer.
    ImpressorasBaixado impressoras;
    // The printer system, the direct printing hook and the NFC-e entry point are set for the whole
    // process, so all three are undone below. The first two also refer to local variables of this
    // test and must not outlive it.
    os::setPrinterSystem(&impressoras);
    QStringList impressos;
    // Catches the finished receipt in place of printing it, so printer and page count can be
    // compared.
    relcupom::setImpressaoDireta([&impressos](const vxreport::PreparedReport &r, const QString &impressora) {
        impressos << impressora + u("|") + QString::number(r.pageCount());
    });
    InstallDanfeNFCe();
    // Names the receipt printer of this workstation, the one the fake printer system offers.
    QFile ini(pasta.filePath(u("impressao.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[CUPOM_FISCAL]\nIMPRESSORA=Termica\nFORMATO=3\nLARGURA=80\n");
    ini.close();
    baixada(908);
    dialogos.clear();
    vistos.clear();
    rodar([] { NFeRADU_DanfeBaixado(); });
    relcupom::setImpressaoDireta({});
    os::setPrinterSystem(nullptr);
    entrypoints::Unregister(u("ImprimirDanfeNFCe"));
    EXPECT_EQ(impressos, QStringList{u("Termica|1")}) << txt(dialogos);
    EXPECT_TRUE(vistos.isEmpty());
}

TEST_F(DestinatarioTest, EPECOfASilentIssueRunStillShowsItsResult)
{
    // The real EPEC instead of the issue fixture's recorder.
    InstallDestinatarioEntryPoints();
    // With this emission form the issue run goes through the EPEC, whose entry point was just
    // installed.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_FORMAEMISSAO = 4 WHERE NTF_CODIGO = 901"));
    cStatEvento = 136;
    emitir(901, false, false, true);
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("EMITIDA OFF-LINE"));
    ASSERT_EQ(eventosRecebidos().size(), 1);
    EXPECT_EQ(elemento(eventosRecebidos()[0], u("tpEvento")), u("110140"));
    EXPECT_FALSE(coluna(901, "NTF_PROTOCOLOEPEC").isEmpty());
    EXPECT_EQ(arquivo(u("XML_OPERA = 'EPEC' AND XML_ID = 'NFE_901'")).size(), 1);
    // The run may show other dialogs too, so only those that begin with the result's title are
    // counted.
    EXPECT_EQ(dialogos.filter(QRegularExpression(u("^Informação: "))).size(), 1) << txt(dialogos);
}
