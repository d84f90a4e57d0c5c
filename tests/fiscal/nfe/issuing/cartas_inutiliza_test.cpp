// Correction letters and number voiding against the fake tax service: the
// checks of a letter, what a registered and a refused letter or voiding
// write, and the save and load of their XML.
#include "eventos_suporte.h"

#include "bibfiscal_dm.h"
#include "cartas_inutiliza.h"
#include "dm.h"
#include "vx_datacase.h"
#include "vx_formmetrics.h"

#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>

using eventosteste::elemento;
using eventosteste::EventosTest;

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

std::string txt(const QStringList &l)
{
    return l.join(QLatin1Char('\n')).toStdString();
}

const QString kCorrecao = u("Peso bruto correto: 12,5 kg");

} // namespace

class CartasTest : public EventosTest
{
  protected:
    QString chave;

    // Note 901 authorised and one letter (code 7001) on it.
    void carta(int sequencia, const QString &correcao = kCorrecao)
    {
        if (chave.isEmpty())
            chave = autorizar(901);
        mudar(u("DELETE FROM NOTASCARTAS WHERE NTC_CODIGO = 7001"));
        mudar(u("INSERT INTO NOTASCARTAS (NTC_CODIGO, NTF_CODIGO, NTC_SEQ, NTC_DATA, NTC_HORA, NTC_MOTIVO) "
                "VALUES (7001, 901, %1, CURRENT_DATE, '10:20:30', '%2')")
                  .arg(sequencia)
                  .arg(correcao));
        posicionarNota(901);
        BibFiscalAbrirCaso("NTC", "NTC_CODIGO", 7001);
    }
    // One voiding row (code 8001) of model 55, series 1.
    void linhaInutilizacao(int inicio, int fim, const char *executado = "NULL")
    {
        mudar(u("DELETE FROM NOTASINUTILIZA WHERE NIN_CODIGO = 8001"));
        mudar(u("INSERT INTO NOTASINUTILIZA (NIN_CODIGO, NIN_ANO, NIN_MODELO, NIN_SERIE, NIN_INICIO, "
                "NIN_FINAL, NIN_JUSTIFICA, NIN_EXECUTADO) VALUES (8001, 26, 55, 1, %1, %2, "
                "'Falha no sistema pulou a numeracao', %3)")
                  .arg(inicio)
                  .arg(fim)
                  .arg(u(executado)));
        BibFiscalAbrirCaso("NIN", "NIN_CODIGO", 8001);
    }
    QString campo(const QString &sql) { return value(sql); }
    // "status|protocol" of the archive rows of the operation (its ASCII start) and id, oldest first.
    QStringList arquivo(const char *operacao, const QString &id)
    {
        fbtest::Database db(path);
        QStringList linhas;
        for (const QStringList &r : db.rows(u("SELECT XML_STATUS, COALESCE(XML_PROTOCOLO, '') FROM XMLS "
                                              "WHERE XML_OPERA STARTING WITH '%1' AND "
                                              "XML_ID = '%2' ORDER BY XML_DATA, XML_HORA")
                                                .arg(u(operacao), id)))
            linhas << r.join(u("|"));
        return linhas;
    }
    // Answers the file dialog with the path (empty: cancelled).
    void arquivoEscolhido(ui::ModalAnswers &respostas, const QString &caminho)
    {
        respostas.add(u("QFileDialog"), [caminho](QDialog &d) {
            if (caminho.isEmpty())
                return int(QDialog::Rejected);
            auto &fd = static_cast<QFileDialog &>(d);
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
        ASSERT_EQ(dialogos.size(), 1) << c.seq;
        EXPECT_TRUE(dialogos[0].startsWith(c.dialogo)) << txt(dialogos);
    }
    EXPECT_TRUE(eventosRecebidos().isEmpty());
}

TEST_F(CartasTest, RegisteredLetterTakesItsProtocolAndIsArchived)
{
    // The limits are accepted: sequence 24 and 1000 characters; then 1 and 15.
    const struct
    {
        int seq;
        int tamanho;
    } casos[] = {{24, 1000}, {1, 15}};
    for (const auto &c : casos) {
        carta(c.seq, QString(c.tamanho, QLatin1Char('c')));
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
        const QString protocolo = campo(u("SELECT NTC_PROTOCOLO FROM NOTASCARTAS WHERE NTC_CODIGO = 7001"));
        EXPECT_FALSE(protocolo.isEmpty());
        const QStringList arq = arquivo("CARTA DE CORRE", u("NTC_7001"));
        ASSERT_EQ(arq.size(), 1) << txt(arq);
        EXPECT_TRUE(arq[0].endsWith(u("|") + protocolo)) << txt(arq);
        EXPECT_EQ(registrosOperacoes(), operacoes + 1);
        ASSERT_EQ(dialogos.size(), 2) << txt(dialogos);
        EXPECT_EQ(dialogos[0], u("Carta de Correção: Deseja gerar a carta de correção?"));
        EXPECT_TRUE(dialogos[1].startsWith(u("Operação: CORREÇÃO: "))) << txt(dialogos);
        mudar(u("DELETE FROM XMLS WHERE XML_ID = 'NTC_7001'"));
    }
}

TEST_F(CartasTest, RefusedLetterKeepsNoProtocolAndMaySendAgain)
{
    carta(1);
    cStatEvento = 573;
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_CartaCorrecao_Transmite();
    }
    EXPECT_EQ(campo(u("SELECT COALESCE(NTC_PROTOCOLO, '') FROM NOTASCARTAS WHERE NTC_CODIGO = 7001")),
              QString());
    EXPECT_EQ(arquivo("CARTA DE CORRE", u("NTC_7001")), QStringList{u("ERRO NA TRANSMISSÃO|")});
    ASSERT_FALSE(dialogos.isEmpty());
    EXPECT_TRUE(dialogos.last().startsWith(u("Operação: CORREÇÃO: ERRO AO EMITIR CARTA DE CORREÇÃO "
                                             "ELETRÔNICA\r")))
        << txt(dialogos);

    // The same sequence is sent again and registered.
    cStatEvento = 135;
    BibFiscalAbrirCaso("NTC", "NTC_CODIGO", 7001);
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_CartaCorrecao_Transmite();
    }
    EXPECT_EQ(eventosRecebidos().size(), 2);
    EXPECT_FALSE(campo(u("SELECT NTC_PROTOCOLO FROM NOTASCARTAS WHERE NTC_CODIGO = 7001")).isEmpty());
    EXPECT_EQ(arquivo("CARTA DE CORRE", u("NTC_7001")).size(), 2);
}

TEST_F(CartasTest, LetterXMLIsSavedAndOnlyItsOwnFileIsLoaded)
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
    EXPECT_TRUE(CartaXMLPertence(xml, chave, 2)) << xml.left(300).toStdString();

    // Its own file is archived again.
    dialogos.clear();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        arquivoEscolhido(respostas, salvo);
        NFeRADU_CartaCorrecaoXML(false);
    }
    EXPECT_EQ(arquivo("CARTA DE CORRE", u("NTC_7001")).size(), 2);
    EXPECT_EQ(dialogos.last(), u("Concluído: Processo concluído com sucesso!"));

    // Another note's letter, or another sequence, is refused.
    const QString outra = pasta.filePath(u("outra.xml"));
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
        EXPECT_EQ(dialogos.last(), u("Erro: O XML do arquivo não pertence ao registro selecionado!"));
    }
    EXPECT_EQ(arquivo("CARTA DE CORRE", u("NTC_7001")).size(), 2);
}

// Waits on a way to answer the list window offscreen: it blocks as it stands.
TEST_F(CartasTest, DISABLED_LetterListShowsTheNoteAndRestoresItsStatement)
{
    carta(1);
    TFormMetric *fm = BibFiscalDM().DataCase.GetFormMetric(u("NTC"));
    ASSERT_NE(fm, nullptr);
    const QString antes = fm->SqlStored;
    NFeRADU_CartaCorrecao();
    EXPECT_EQ(fm->SqlStored, antes);
    EXPECT_TRUE(fm->IncludeWhere);
    EXPECT_EQ(BibFiscalTexto(BibFiscalDM().NTC, "NTC_CODIGO"), u("7001"));

    // A note without XML is refused.
    posicionarNota(902);
    dialogos.clear();
    ui::ModalAnswers respostas;
    responder(respostas);
    NFeRADU_CartaCorrecao();
    EXPECT_EQ(dialogos, QStringList{u("Erro: O arquivo XML da nota selecionada ainda não foi gerado!")});
}

// ---- number voiding ------------------------------------------------------------

TEST_F(CartasTest, VoidingRegisteredIsMarkedArchivedAndLogged)
{
    linhaInutilizacao(10, 10);
    const int operacoes = registrosOperacoes();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_Inutiliza_Transmite();
    }
    EXPECT_EQ(inutilizacoesRecebidas(), 1);
    EXPECT_EQ(
        campo(u("SELECT NIN_PROTOCOLO || '|' || NIN_EXECUTADO FROM NOTASINUTILIZA WHERE NIN_CODIGO = 8001")),
        u("135260000000202|0"));
    EXPECT_EQ(arquivo("INUTILIZAR", u("NIN_8001")).size(), 1);
    EXPECT_EQ(registrosOperacoes(), operacoes + 1);
    ASSERT_EQ(dialogos.size(), 2) << txt(dialogos);
    EXPECT_TRUE(dialogos[1].startsWith(u("Inutilização: "))) << txt(dialogos);

    // Sent once only.
    BibFiscalAbrirCaso("NIN", "NIN_CODIGO", 8001);
    dialogos.clear();
    ui::ModalAnswers respostas;
    responder(respostas);
    NFeRADU_Inutiliza_Transmite();
    EXPECT_EQ(dialogos,
              QStringList{u("Erro: Não é possível alterar, excluir ou inutilizar este registro porque "
                            "ele já foi inutilizado anteriormente!")});
    EXPECT_EQ(inutilizacoesRecebidas(), 1);
}

TEST_F(CartasTest, VoidingRefusedOrRaisingLeavesTheRowUnvoided)
{
    linhaInutilizacao(10, 12, "1");
    inutilizacao.cStat = 241;
    inutilizacao.nProt.clear();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        EXPECT_ANY_THROW(NFeRADU_Inutiliza_Transmite());
    }
    EXPECT_EQ(campo(u("SELECT COALESCE(NIN_PROTOCOLO, '') || '|' || NIN_EXECUTADO FROM NOTASINUTILIZA WHERE "
                      "NIN_CODIGO = 8001")),
              u("|1"));
    EXPECT_EQ(arquivo("INUTILIZAR", u("NIN_8001")), QStringList{u("ERRO NA TRANSMISSÃO|")});

    // An invalid company CNPJ raises to the caller before anything is sent.
    mudar(u("UPDATE REGISTRO SET REG_CPF = '11.111.111/1111-11'"));
    BibFiscalAbrirCaso("NIN", "NIN_CODIGO", 8001);
    ui::ModalAnswers respostas;
    responder(respostas);
    EXPECT_ANY_THROW(NFeRADU_Inutiliza_Transmite());
    EXPECT_EQ(inutilizacoesRecebidas(), 1);
    EXPECT_EQ(campo(u("SELECT NIN_EXECUTADO FROM NOTASINUTILIZA WHERE NIN_CODIGO = 8001")), u("1"));
}

TEST_F(CartasTest, VoidingFileOfAnotherRangeIsNotLoaded)
{
    linhaInutilizacao(10, 10);
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_Inutiliza_Transmite();
    }
    BibFiscalAbrirCaso("NIN", "NIN_CODIGO", 8001);
    const QString salvo = pasta.filePath(u("inut.xml"));
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        arquivoEscolhido(respostas, salvo);
        NFeRADU_InutilizaXML(true);
    }
    ASSERT_TRUE(QFile::exists(salvo));
    // The same file is this row's; another row's range refuses it.
    linhaInutilizacao(10, 11);
    dialogos.clear();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        arquivoEscolhido(respostas, salvo);
        NFeRADU_InutilizaXML(false);
    }
    EXPECT_EQ(dialogos.last(), u("Erro: O XML do arquivo não pertence ao registro selecionado!"));
    EXPECT_TRUE(arquivo("INUTILIZAR", u("NIN_8001")).size() == 1);
    linhaInutilizacao(10, 10);
    dialogos.clear();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        arquivoEscolhido(respostas, salvo);
        NFeRADU_InutilizaXML(false);
    }
    EXPECT_EQ(dialogos.last(), u("Concluído: Processo concluído com sucesso!"));
    EXPECT_EQ(arquivo("INUTILIZAR", u("NIN_8001")).size(), 2);
}
