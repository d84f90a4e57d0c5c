// Correction letters and number voiding against the fake tax service: the
// checks of a letter, what a registered and a refused letter or voiding
// write, and the save and load of their XML.
#include "eventos_suporte.h"
#include "testutil.h"

#include "bibfiscal_dm.h"
#include "cartas_inutiliza.h"
#include "dm.h"
#include "entrypoints.h"
#include "radudfeutil.h"
#include "relatorios_eventos.h"
#include "vx_datacase.h"
#include "vx_formmetrics.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_previewfr.h"
#include "vx_previewfr_form.h"

#include "platform/report/output.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>

#include <stdexcept>

using eventosteste::elemento;
using eventosteste::EventosTest;

namespace {

// Joins the lines into a standard string, so that lists can be printed in failure messages.
std::string txt(const QStringList &l)
{
    return l.join(QLatin1Char('\n')).toStdString();
}

// With 27 characters this text lies within the accepted length of 15 to 1000.
const QString kCorrecao = u("Peso bruto correto: 12,5 kg");

// True only when all three tools are present: one reads the text, one draws the page and one reads
// the barcode from the image.
bool ferramentasPdf()
{
    return testutil::haveTools({"pdftotext", "pdftoppm", "zbarimg"});
}

// The codes zbarimg reads on the first page.
QStringList barrasPdf(const QString &pdf, const QString &pasta)
{
    // With -singlefile pdftoppm adds no page number to the name, so the image is exactly
    // barras.png. With --raw zbarimg prints the bare content of each code on its own line.
    const QString base = pasta + u("/barras");
    testutil::runOutput(u("pdftoppm"), {u("-r"), u("192"), u("-f"), u("1"), u("-l"), u("1"), u("-png"),
                                        u("-singlefile"), pdf, base});
    return testutil::runOutput(u("zbarimg"), {u("-q"), u("--raw"), base + u(".png")})
        .split(u("\n"), Qt::SkipEmptyParts);
}

} // namespace

// Works on two fixed rows, letter 7001 and voiding 8001. They are deleted and inserted again for
// each case, while the archive rows in XMLS stay and are counted across the steps of a test.
class CartasTest : public EventosTest
{
  protected:
    // Access key of the note the current letter belongs to. It is empty until carta runs, and
    // carta uses that to decide whether a note must be authorised.
    QString chave;

    // Note 901 (or another) authorised and one letter (code 7001) on it.
    void carta(int sequencia, const QString &correcao = kCorrecao, int nota = 901)
    {
        // The note is authorised on the first call or when another note is asked for. Further
        // letters of the same test go to the same note, so its key stays the same.
        if (chave.isEmpty() || nota != notaDaCarta)
            chave = autorizar(nota);
        notaDaCarta = nota;
        // Starting from a new row means the letter has no protocol left from an earlier send.
        mudar(u("DELETE FROM NOTASCARTAS WHERE NTC_CODIGO = 7001"));
        // The markers are filled by number and not by position: the first arg is the sequence
        // (%1), the second the text (%2) and the third the note (%3), although %3 is written
        // first.
        mudar(u("INSERT INTO NOTASCARTAS (NTC_CODIGO, NTF_CODIGO, NTC_SEQ, NTC_DATA, NTC_HORA, NTC_MOTIVO) "
                "VALUES (7001, %3, %1, CURRENT_DATE, '10:20:30', '%2')")
                  .arg(sequencia)
                  .arg(correcao)
                  .arg(nota));
        // The program works on its current records, so the note and then the letter must be
        // selected before a command is called.
        posicionarNota(nota);
        BibFiscalAbrirCaso("NTC", "NTC_CODIGO", 7001);
    }
    int notaDaCarta = 0;
    // Runs the list's print hook with the preview answered: the text of its
    // PDF (empty when no preview opened); the PDF stays in pdf.
    QString imprimir(const char *rotina, int codigo)
    {
        // The PDF of an earlier print is removed first. Otherwise a print that opens no preview
        // would return the old text instead of an empty one.
        pdf = pasta.filePath(u("impresso.pdf"));
        QFile::remove(pdf);
        // A fixed printer list keeps the result independent of the printers on the machine.
        vxpreview::setPrinterList([] { return QStringList{u("Outra")}; });
        ui::ModalAnswers respostas;
        responder(respostas);
        // The prepared report is saved from inside the preview, while the form still exists, and
        // the preview is then cancelled.
        respostas.add(u("TFrmPreviewFR"), [this](QDialog &d) {
            vxreport::savePdf(static_cast<TFrmPreviewFR &>(d).Prepared(), pdf);
            return int(ui::mrCancel);
        });
        entrypoints::RunPrint(u(rotina), {codigo});
        vxpreview::setPrinterList(nullptr);
        return QFileInfo(pdf).isFile() ? testutil::pdfText(pdf) : QString();
    }
    QString pdf;
    // Runs the print hook with the receipt printer "Recibo" in the print
    // settings and the given printers installed: the printer the preview's
    // printing starts on, or "sem prévia" when no preview opened.
    QString impressoraDaPrevia(const char *rotina, int codigo, const QStringList &instaladas)
    {
        // Set through the same configuration file the program reads. It has to be cleared at the
        // end, or later prints of the test would find a receipt printer configured.
        SaveConfigFile(GetDirConfig(u("impressao.ini")), u("CUPOM_FISCAL"), u("IMPRESSORA"), u("Recibo"));
        vxpreview::setPrinterList([instaladas] { return instaladas; });
        // Starts with a text no printer has, as an empty name is a valid result: it means that the
        // preview starts on the default printer.
        QString impressora = u("sem prévia");
        {
            ui::ModalAnswers respostas;
            responder(respostas);
            respostas.add(u("TFrmPreviewFR"), [&impressora](QDialog &d) {
                impressora = static_cast<TFrmPreviewFR &>(d).Impressora;
                return int(ui::mrCancel);
            });
            entrypoints::RunPrint(u(rotina), {codigo});
        }
        vxpreview::setPrinterList(nullptr);
        SaveConfigFile(GetDirConfig(u("impressao.ini")), u("CUPOM_FISCAL"), u("IMPRESSORA"), QString());
        return impressora;
    }
    // One voiding row (code 8001) of model 55, series 1.
    void linhaInutilizacao(int inicio, int fim, const char *executado = "NULL")
    {
        // Removes only the voiding itself. Archive rows stored under NIN_8001 remain, and the file
        // loading test counts on that.
        mudar(u("DELETE FROM NOTASINUTILIZA WHERE NIN_CODIGO = 8001"));
        // The last value goes in without quotes, so the text NULL becomes a real null and "1" a
        // number.
        mudar(u("INSERT INTO NOTASINUTILIZA (NIN_CODIGO, NIN_ANO, NIN_MODELO, NIN_SERIE, NIN_INICIO, "
                "NIN_FINAL, NIN_JUSTIFICA, NIN_EXECUTADO) VALUES (8001, 26, 55, 1, %1, %2, "
                "'Falha no sistema pulou a numeracao', %3)")
                  .arg(inicio)
                  .arg(fim)
                  .arg(u(executado)));
        BibFiscalAbrirCaso("NIN", "NIN_CODIGO", 8001);
    }
    QString campo(const QString &sql) { return value(sql); }
    // "status|protocol" of the archive rows of the operation and id, oldest first.
    QStringList arquivo(const char *operacao, const QString &id)
    {
        // Reads through a connection of its own, not through the program's data sets, so the rows
        // are the ones stored in the database and the program's current record does not move.
        fbtest::Database db(path);
        QStringList linhas;
        // A null protocol is read as empty, so a failed send appears as its status followed by a
        // bare "|".
        for (const QStringList &r : db.rows(u("SELECT XML_STATUS, COALESCE(XML_PROTOCOLO, '') FROM XMLS "
                                              "WHERE XML_OPERA = '%1' AND "
                                              "XML_ID = '%2' ORDER BY XML_DATA, XML_HORA")
                                                .arg(u(operacao), id)))
            linhas << r.join(u("|"));
        return linhas;
    }
    // Answers the file dialog with the path (empty: cancelled).
    void arquivoEscolhido(ui::ModalAnswers &respostas, const QString &caminho)
    {
        // An empty path stands for the user cancelling. The path is captured by value, since the
        // dialog opens after this function has returned.
        respostas.add(u("QFileDialog"), [caminho](QDialog &d) {
            if (caminho.isEmpty())
                return int(QDialog::Rejected);
            auto &fd = static_cast<QFileDialog &>(d);
            // The folder is set first, because the name field below receives only the file name
            // and is completed with the current folder.
            fd.setDirectory(QFileInfo(caminho).path());
            fd.selectFile(caminho);
            if (auto *nome = fd.findChild<QLineEdit *>(u("fileNameEdit")))
                nome->setText(QFileInfo(caminho).fileName());
            return int(QDialog::Accepted);
        });
    }
};

TEST_F(CartasTest, LetterChecksRefuseBeforeAnythingIsSent)
{
    const QString seqErro = u("Erro: O número sequencial da carta deve estar entre 1 e 24!\r");
    const QString tamErro = u("Erro: A correção deve ter entre 15 e 1000 caracteres!");
    // The values lie just outside the limits: 0 and 25 around the range 1 to 24, and 14 characters
    // against a minimum of 15.
    const struct
    {
        int seq;
        QString correcao;
        QString dialogo;
    } casos[] = {
        {0, kCorrecao, seqErro},
        {25, kCorrecao, seqErro},
        {1, QString(14, QLatin1Char('x')), tamErro},
    };
    for (const auto &c : casos) {
        carta(c.seq, c.correcao);
        dialogos.clear();
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_CartaCorrecao_Transmite();
        // A single dialog means that the refusal comes before the question whether to generate the
        // letter.
        ASSERT_EQ(dialogos.size(), 1) << c.seq;
        // Only the start is compared; the sequence message goes on after its line break.
        EXPECT_TRUE(dialogos[0].startsWith(c.dialogo)) << txt(dialogos);
    }
    EXPECT_TRUE(eventosRecebidos().isEmpty());
}

TEST_F(CartasTest, RegisteredLetterTakesItsProtocolAndIsArchived)
{
    // The limits are accepted: sequence 24 and 1000 characters; then 1 and 15.
    const struct
    {
        // The sequence and length of each case are both at a limit, the upper pair first.
        int seq;
        int tamanho;
    } casos[] = {{24, 1000}, {1, 15}};
    for (const auto &c : casos) {
        carta(c.seq, QString(c.tamanho, QLatin1Char('c')));
        // Both counters keep growing during the test, so each pass compares with the value it
        // started from.
        const int operacoes = registrosOperacoes();
        const int enviados = eventosRecebidos().size();
        dialogos.clear();
        {
            ui::ModalAnswers respostas;
            responder(respostas);
            NFeRADU_CartaCorrecao_Transmite();
        }
        ASSERT_EQ(eventosRecebidos().size(), enviados + 1);
        const QString corpo = eventosRecebidos().last();
        EXPECT_EQ(elemento(corpo, u("tpEvento")), u("110110"));
        EXPECT_EQ(elemento(corpo, u("chNFe")), chave);
        EXPECT_EQ(elemento(corpo, u("nSeqEvento")), QString::number(c.seq));
        EXPECT_EQ(elemento(corpo, u("xCorrecao")), QString(c.tamanho, QLatin1Char('c')));
        // The protocol written to the letter must be the one in its archive row, which is checked
        // a few lines below.
        const QString protocolo = campo(u("SELECT NTC_PROTOCOLO FROM NOTASCARTAS WHERE NTC_CODIGO = 7001"));
        EXPECT_FALSE(protocolo.isEmpty());
        const QStringList arq = arquivo("CARTA DE CORREÇÃO", u("NTC_7001"));
        ASSERT_EQ(arq.size(), 1) << txt(arq);
        EXPECT_TRUE(arq[0].endsWith(u("|") + protocolo)) << txt(arq);
        EXPECT_EQ(registrosOperacoes(), operacoes + 1);
        // Two dialogs in order: the confirmation question and the result.
        ASSERT_EQ(dialogos.size(), 2) << txt(dialogos);
        EXPECT_EQ(dialogos[0], u("Carta de Correção: Deseja gerar a carta de correção?"));
        EXPECT_TRUE(dialogos[1].startsWith(u("Operação: CORREÇÃO: "))) << txt(dialogos);
        // Without this the second pass would find two archive rows under the same id where one is
        // expected.
        mudar(u("DELETE FROM XMLS WHERE XML_ID = 'NTC_7001'"));
    }
}

TEST_F(CartasTest, RefusedLetterKeepsNoProtocolAndMaySendAgain)
{
    carta(1);
    // Makes the fake service refuse the event from here on, until the value is changed again.
    cStatEvento = 573;
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_CartaCorrecao_Transmite();
    }
    EXPECT_EQ(campo(u("SELECT COALESCE(NTC_PROTOCOLO, '') FROM NOTASCARTAS WHERE NTC_CODIGO = 7001")),
              QString());
    // A refused letter is archived too, with the error status and no protocol. The voiding test
    // further down expects the opposite: nothing archived for a refusal.
    EXPECT_EQ(arquivo("CARTA DE CORREÇÃO", u("NTC_7001")), QStringList{u("ERRO NA TRANSMISSÃO|")});
    ASSERT_FALSE(dialogos.isEmpty());
    EXPECT_TRUE(dialogos.last().startsWith(u("Operação: CORREÇÃO: ERRO AO EMITIR CARTA DE CORREÇÃO "
                                             "ELETRÔNICA\r")))
        << txt(dialogos);

    // The same sequence is sent again and registered.
    cStatEvento = 135;
    // The letter is read again, so the second send starts from the stored row, still without
    // protocol.
    BibFiscalAbrirCaso("NTC", "NTC_CODIGO", 7001);
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_CartaCorrecao_Transmite();
    }
    // Both sends reached the service: a refusal does not use up the sequence number.
    EXPECT_EQ(eventosRecebidos().size(), 2);
    EXPECT_FALSE(campo(u("SELECT NTC_PROTOCOLO FROM NOTASCARTAS WHERE NTC_CODIGO = 7001")).isEmpty());
    // The row of the refused send is kept beside the new one.
    EXPECT_EQ(arquivo("CARTA DE CORREÇÃO", u("NTC_7001")).size(), 2);
}

TEST_F(CartasTest, LetterXMLIsSavedAndTheChosenFileIsLoaded)
{
    carta(2);
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_CartaCorrecao_Transmite();
    }
    const QString salvo = pasta.filePath(u("carta.xml"));
    dialogos.clear();
    {
        // A cancelled dialog writes nothing and still reports success.
        ui::ModalAnswers respostas;
        responder(respostas);
        // An empty path makes the helper cancel the dialog.
        arquivoEscolhido(respostas, QString());
        NFeRADU_CartaCorrecaoXML(true);
    }
    EXPECT_FALSE(QFile::exists(salvo));
    EXPECT_EQ(dialogos, QStringList{u("Concluído: Processo concluído com sucesso!")});
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        arquivoEscolhido(respostas, salvo);
        NFeRADU_CartaCorrecaoXML(true);
    }
    QFile f(salvo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(f.readAll());
    f.close();
    // The three parts show that the file is this letter: the event type, the key of its note and
    // the sequence 2.
    for (const QString &parte : {u("<tpEvento>110110</tpEvento>"), u("<chNFe>") + chave + u("</chNFe>"),
                                 u("<nSeqEvento>2</nSeqEvento>")})
        EXPECT_TRUE(xml.contains(parte)) << parte.toStdString() << "\n" << xml.left(300).toStdString();

    // Its own file is archived again.
    dialogos.clear();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        arquivoEscolhido(respostas, salvo);
        NFeRADU_CartaCorrecaoXML(false);
    }
    // The send stored the first row and loading the file adds a second one; the earlier row is not
    // replaced.
    EXPECT_EQ(arquivo("CARTA DE CORREÇÃO", u("NTC_7001")).size(), 2);
    EXPECT_EQ(dialogos.last(), u("Concluído: Processo concluído com sucesso!"));

    // Another note's letter, or another sequence, is archived as chosen.
    const QString outra = pasta.filePath(u("outra.xml"));
    // Two altered copies of the saved file: one with the last of the key's 44 digits (index 43)
    // changed to 9, the other with sequence 3 instead of 2.
    for (const QString &texto :
         {QString(xml).replace(chave, QString(chave).replace(43, 1, u("9"))),
          QString(xml).replace(u("<nSeqEvento>2</nSeqEvento>"), u("<nSeqEvento>3</nSeqEvento>"))}) {
        QFile o(outra);
        ASSERT_TRUE(o.open(QIODevice::WriteOnly | QIODevice::Truncate));
        o.write(texto.toUtf8());
        o.close();
        dialogos.clear();
        ui::ModalAnswers respostas;
        responder(respostas);
        arquivoEscolhido(respostas, outra);
        NFeRADU_CartaCorrecaoXML(false);
        EXPECT_EQ(dialogos.last(), u("Concluído: Processo concluído com sucesso!"));
    }
    // One row from the send, one from loading the letter's own file and one from each altered copy
    // make four.
    EXPECT_EQ(arquivo("CARTA DE CORREÇÃO", u("NTC_7001")).size(), 4);
}

TEST_F(CartasTest, LetterPrintoutShowsTheNoteTheEventAndTheKeyBarcode)
{
    // Nothing archived for the letter yet.
    carta(3);
    dialogos.clear();
    // The letter has not been sent, so no preview opens and the printed text is empty.
    EXPECT_EQ(imprimir("NFeRADU_CartaCorrecao_Imprimer", 7001), QString());
    EXPECT_EQ(dialogos, QStringList{u("Erro: O XML da carta não foi gravado, carta não emitida!")});
    // Placed after the first check, which needs no external tool and so runs on every machine.
    if (!ferramentasPdf())
        GTEST_SKIP() << "poppler-utils or zbar-tools missing";

    {
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_CartaCorrecao_Transmite();
    }
    const QString protocolo = campo(u("SELECT NTC_PROTOCOLO FROM NOTASCARTAS WHERE NTC_CODIGO = 7001"));
    // The printout shows the number with nine digits in groups of three. Number 12, for instance,
    // is padded to 000000012 and read as 000.000.012.
    const QString numero =
        QStringLiteral("%1").arg(coluna(901, "NTF_NUMERO").toInt(), 9, 10, QLatin1Char('0'));
    // Runs of spaces and line breaks become a single space, so the phrases are found wherever the
    // layout breaks the lines.
    const QString texto = imprimir("NFeRADU_CartaCorrecao_Imprimer", 7001).simplified();
    ASSERT_FALSE(texto.isEmpty()) << txt(dialogos);
    for (const QString &esperado :
         {u("CARTA DE CORREÇÃO ELETRÔNICA"),
          u("Não possui valor fiscal, simples representação do fato indicado abaixo."),
          u("NOTA FISCAL ELETRÔNICA - NF-e"),
          numero.left(3) + u(".") + numero.mid(3, 3) + u(".") + numero.mid(6), FormatarChaveAcesso(chave),
          u("DESTINATÁRIO / REMETENTE"), u("SEQUÊNCIA DO EVENTO"),
          u("135 - Evento registrado e vinculado a NF-e"), protocolo + u(" - "), kCorrecao,
          u("CONDIÇÕES DE USO"), u("A Carta de Correcao e disciplinada"), u("Homologação"),
          u("DATA E HORA DA IMPRESSÃO: ") + rtl::Now().toString(u("dd/MM/yyyy"))})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(u("CONSUMIDOR NÃO IDENTIFICADO")));
    // The page must have exactly one readable code, holding the key and nothing else.
    EXPECT_EQ(barrasPdf(pdf, pasta.path()), QStringList{chave});

    // Set up for the workstation's receipt printer when the system has one
    // of that name: still shown in the preview, whose printing starts there.
    EXPECT_EQ(impressoraDaPrevia("NFeRADU_CartaCorrecao_Imprimer", 7001, {u("Recibo"), u("Outra")}), u("Recibo"));
    // The configured receipt printer is not among the installed ones, so the preview falls back to
    // the default printer, shown as an empty name.
    EXPECT_EQ(impressoraDaPrevia("NFeRADU_CartaCorrecao_Imprimer", 7001, {u("Outra")}), QString());
    EXPECT_TRUE(preview_impressora.isEmpty());
}

TEST_F(CartasTest, LetterOfAnNFCeShowsTheConsumerWithoutName)
{
    if (!ferramentasPdf())
        GTEST_SKIP() << "poppler-utils or zbar-tools missing";
    // Note 908 is the NFC-e, so the printout needs the consumer's title and a text in place of the
    // missing name.
    carta(1, kCorrecao, 908);
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_CartaCorrecao_Transmite();
    }
    const QString texto = imprimir("NFeRADU_CartaCorrecao_Imprimer", 7001).simplified();
    EXPECT_TRUE(texto.contains(u("NOTA FISCAL DE CONSUMIDOR ELETRÔNICA - NFC-e"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u("CONSUMIDOR NÃO IDENTIFICADO"))) << texto.toStdString();
    EXPECT_EQ(barrasPdf(pdf, pasta.path()), QStringList{chave});

    // A note without its XML is not printed.
    mudar(u("DELETE FROM XMLS WHERE XML_ID = 'NFE_908'"));
    // The note's XML is kept both in the archive and in the note's own row. Both copies have to go
    // before the note counts as having none.
    mudar(u("UPDATE NOTASFISCAIS SET NTF_XML = NULL WHERE NTF_CODIGO = 908"));
    // Selects the note again so that the program sees the changed row.
    posicionarNota(908);
    dialogos.clear();
    EXPECT_EQ(imprimir("NFeRADU_CartaCorrecao_Imprimer", 7001), QString());
    // The letter's own XML is still archived, so the message names the note and not the letter.
    EXPECT_EQ(dialogos, QStringList{u("Erro: O XML da nota não foi gravado, nota não emitida!")});
}

TEST_F(CartasTest, LetterListShowsTheNoteAndRestoresItsStatement)
{
    carta(1);
    // A letter of another note stays out of the list.
    mudar(u("INSERT INTO NOTASCARTAS (NTC_CODIGO, NTF_CODIGO, NTC_SEQ, NTC_DATA, NTC_HORA, NTC_MOTIVO) "
            "VALUES (7002, 902, 1, CURRENT_DATE, '10:00:00', 'Outra nota corrigida aqui')"));
    // The list is shown by changing the statement stored in this shared object for a while. What
    // matters is that the statement and the IncludeWhere flag come back afterwards.
    TFormMetric *fm = BibFiscalDM().DataCase.GetFormMetric(u("NTC"));
    ASSERT_NE(fm, nullptr);
    const QString antes = fm->SqlStored;
    QStringList vistos;
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        // Records the current letter and the number of rows while the list is open. The result
        // "7001|1" proves that letter 7002, of note 902, was filtered out.
        respostas.add(u("TFrmGrid"), [&vistos](QDialog &) {
            vxdb::DataSet &ntc = BibFiscalLinha(BibFiscalDM().NTC);
            vistos << BibFiscalTexto(BibFiscalDM().NTC, "NTC_CODIGO") + u("|") +
                          QString::number(ntc.RecordCount());
            return int(ui::mrCancel);
        });
        NFeRADU_CartaCorrecao();
    }
    EXPECT_EQ(vistos, QStringList{u("7001|1")}) << txt(dialogos);
    EXPECT_EQ(fm->SqlStored, antes);
    EXPECT_TRUE(fm->IncludeWhere);

    // An error while the list is open restores the statement as well.
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        // The return type is written out because the body only throws. The check inside shows that
        // the statement really is different while the list is open, without which the later
        // comparison would prove nothing.
        respostas.add(u("TFrmGrid"), [fm, antes](QDialog &) -> int {
            EXPECT_NE(fm->SqlStored, antes);
            throw std::runtime_error("falha na lista");
        });
        EXPECT_ANY_THROW(NFeRADU_CartaCorrecao());
    }
    EXPECT_EQ(fm->SqlStored, antes);
    EXPECT_TRUE(fm->IncludeWhere);

    // A note without XML is refused.
    posicionarNota(902);
    // Note 902 has no XML, and no answer for the list is registered, as the refusal must come
    // before it opens.
    dialogos.clear();
    ui::ModalAnswers respostas;
    responder(respostas);
    NFeRADU_CartaCorrecao();
    EXPECT_EQ(dialogos, QStringList{u("Erro: O arquivo XML da nota selecionada ainda não foi gerado!")});
}

// ---- number voiding ------------------------------------------------------------

TEST_F(CartasTest, VoidingRegisteredIsMarkedArchivedAndLogged)
{
    // A range with the same start and end voids a single number.
    linhaInutilizacao(10, 10);
    const int operacoes = registrosOperacoes();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_Inutiliza_Transmite();
    }
    EXPECT_EQ(inutilizacoesRecebidas(), 1);
    // In SQL a null on either side of || makes the whole result null, so this one comparison shows
    // that both fields were filled.
    EXPECT_EQ(
        campo(u("SELECT NIN_PROTOCOLO || '|' || NIN_EXECUTADO FROM NOTASINUTILIZA WHERE NIN_CODIGO = 8001")),
        u("135260000000202|0"));
    EXPECT_EQ(arquivo("INUTILIZAR", u("NIN_8001")).size(), 1);
    EXPECT_EQ(registrosOperacoes(), operacoes + 1);
    ASSERT_EQ(dialogos.size(), 2) << txt(dialogos);
    EXPECT_TRUE(dialogos[1].startsWith(u("Inutilização: "))) << txt(dialogos);

    // Sent once only.
    BibFiscalAbrirCaso("NIN", "NIN_CODIGO", 8001);
    // The row was selected again above, so the check for an earlier voiding works on what was
    // stored.
    dialogos.clear();
    ui::ModalAnswers respostas;
    responder(respostas);
    NFeRADU_Inutiliza_Transmite();
    EXPECT_EQ(dialogos,
              QStringList{u("Erro: Não é possível alterar, excluir ou inutilizar este registro porque "
                            "ele já foi inutilizado anteriormente!")});
    // The count is still 1: the second attempt was stopped before it reached the service.
    EXPECT_EQ(inutilizacoesRecebidas(), 1);
}

TEST_F(CartasTest, VoidingRefusedOrRaisingLeavesTheRowUnvoided)
{
    // The mark starts as 1 instead of null, and the checks below expect it to be unchanged after
    // each of the three failures. A registered voiding sets it to 0.
    linhaInutilizacao(10, 12, "1");
    // The fake service now answers with a refusal that carries no protocol.
    inutilizacao.cStat = 241;
    inutilizacao.nProt.clear();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        // A refused voiding raises an error to the caller, while a refused letter ends in a
        // message.
        EXPECT_ANY_THROW(NFeRADU_Inutiliza_Transmite());
    }
    // COALESCE is needed because the missing protocol would otherwise turn the joined text into
    // null.
    EXPECT_EQ(campo(u("SELECT COALESCE(NIN_PROTOCOLO, '') || '|' || NIN_EXECUTADO FROM NOTASINUTILIZA WHERE "
                      "NIN_CODIGO = 8001")),
              u("|1"));
    // Nothing is archived for a refusal: the error goes to the caller.
    EXPECT_EQ(arquivo("INUTILIZAR", u("NIN_8001")), QStringList{});

    // The service failing: the operation has no error text of its own, so
    // the error reaches the caller after a line break.
    fiscalteste::Roteiro falha;
    // From here on the voiding route of the fake service answers with HTTP status 500 instead of a
    // fiscal reply.
    falha.status = 500;
    falha.corpo = "falha";
    servico->rota(fiscalteste::caminhoNFe(u("NfeInutilizacao")), falha);
    BibFiscalAbrirCaso("NIN", "NIN_CODIGO", 8001);
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        // Caught by hand because the wording is checked: the line break at the start stands where
        // an operation with its own error text would have put it.
        try {
            NFeRADU_Inutiliza_Transmite();
            ADD_FAILURE() << "no error";
        } catch (const std::exception &e) {
            const QString mensagem = QString::fromUtf8(e.what());
            EXPECT_TRUE(mensagem.startsWith(u("\r\nErro Interno: "))) << mensagem.toStdString();
            EXPECT_TRUE(mensagem.contains(u("Erro HTTP: 500"))) << mensagem.toStdString();
        }
    }
    EXPECT_EQ(campo(u("SELECT NIN_EXECUTADO FROM NOTASINUTILIZA WHERE NIN_CODIGO = 8001")), u("1"));

    // An invalid company CNPJ raises to the caller before anything is sent.
    mudar(u("UPDATE REGISTRO SET REG_CPF = '11.111.111/1111-11'"));
    // The row is selected again after the company's number was changed to an invalid one.
    BibFiscalAbrirCaso("NIN", "NIN_CODIGO", 8001);
    // The refused send above did reach the service, so the count is compared with its present
    // value and not with zero.
    const int recebidas = inutilizacoesRecebidas();
    ui::ModalAnswers respostas;
    responder(respostas);
    EXPECT_ANY_THROW(NFeRADU_Inutiliza_Transmite());
    EXPECT_EQ(inutilizacoesRecebidas(), recebidas);
    EXPECT_EQ(campo(u("SELECT NIN_EXECUTADO FROM NOTASINUTILIZA WHERE NIN_CODIGO = 8001")), u("1"));
}

TEST_F(CartasTest, VoidingFileIsLoadedWhateverRangeItHolds)
{
    linhaInutilizacao(10, 10);
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_Inutiliza_Transmite();
    }
    // Selected again so that the row carries the result of the voiding before its XML is saved.
    BibFiscalAbrirCaso("NIN", "NIN_CODIGO", 8001);
    const QString salvo = pasta.filePath(u("inut.xml"));
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        arquivoEscolhido(respostas, salvo);
        NFeRADU_InutilizaXML(true);
    }
    ASSERT_TRUE(QFile::exists(salvo));
    // The chosen file is archived for the row whatever range it holds.
    linhaInutilizacao(10, 11);
    // The row now covers 10 to 11 while the saved file still holds 10 to 10, and the load must
    // succeed all the same.
    dialogos.clear();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        arquivoEscolhido(respostas, salvo);
        NFeRADU_InutilizaXML(false);
    }
    EXPECT_EQ(dialogos.last(), u("Concluído: Processo concluído com sucesso!"));
    // Inserting the row again did not touch the archive, so the row from the send and the one just
    // loaded make two.
    EXPECT_EQ(arquivo("INUTILIZAR", u("NIN_8001")).size(), 2);
    linhaInutilizacao(10, 10);
    dialogos.clear();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        arquivoEscolhido(respostas, salvo);
        NFeRADU_InutilizaXML(false);
    }
    EXPECT_EQ(dialogos.last(), u("Concluído: Processo concluído com sucesso!"));
    // A third row is added even though the same file was loaded before: repeated loads are not
    // merged.
    EXPECT_EQ(arquivo("INUTILIZAR", u("NIN_8001")).size(), 3);
}

TEST_F(CartasTest, VoidingPrintoutShowsTheRangeAndTheCompanyAsItIsNow)
{
    linhaInutilizacao(10, 10);
    dialogos.clear();
    // No voiding has been sent yet, so there is no XML to print and no preview opens.
    EXPECT_EQ(imprimir("NFeRADU_Inutiliza_Imprime", 8001), QString());
    EXPECT_EQ(dialogos,
              QStringList{u("Erro: O XML da inutilização não foi gravado, inutilização não transmitida!")});
    if (!ferramentasPdf())
        GTEST_SKIP() << "poppler-utils missing";
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_Inutiliza_Transmite();
    }
    // The company moved after the voiding.
    mudar(u("UPDATE REGISTRO SET REG_ENDERECO = 'RUA DAS PALMEIRAS', REG_NUMERO = '77', "
            "REG_COMPLEMENTO = 'SALA 2', REG_BAIRRO = 'JARDIM NOVO'"));
    // The company's data set may still hold the old address. Closing it makes the next use read
    // the changed row.
    BibFiscalDM().REG.Close();
    BibFiscalAbrirCaso("NIN", "NIN_CODIGO", 8001);
    const QString texto = imprimir("NFeRADU_Inutiliza_Imprime", 8001).simplified();
    ASSERT_FALSE(texto.isEmpty()) << txt(dialogos);
    // The address must be the new one, while the range, the reason and the protocol are those of
    // the voiding.
    for (const QString &esperado :
         {u("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"), u("NÚMERAÇÃO INUTILIZADA"), u("de 10 até 10"),
          u("RUA DAS PALMEIRAS, 77, SALA 2"), u("JARDIM NOVO"), u("135260000000202 - "),
          u("Falha no sistema pulou a numeracao"), u("N° PROTOCOLO - DATA/HORA RECEBIMENTO"),
          u("DATA E HORA DA IMPRESSÃO: ") + rtl::Now().toString(u("dd/MM/yyyy"))})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();

    // The voiding is previewed on the default printer, receipt printer or not.
    EXPECT_EQ(impressoraDaPrevia("NFeRADU_Inutiliza_Imprime", 8001, {u("Recibo"), u("Outra")}), QString());
}
