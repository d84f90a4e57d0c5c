// The number of a note through the issue sequence: a failed issue leaves the
// note with the number it drew, and the next issue sends it with that number;
// a number drawn that the note could not keep goes to the voiding list, and
// no other note ever takes it; a number another workstation gave the note
// while this one's list still showed none is the one sent.
#include "emissao_suporte.h"

#include "bibfiscal_estado.h"
#include "dm.h"
#include "emissao_nota.h"
#include "vx_dialog_form.h"

#include "respostas_nfe.h"
#include "testutil.h"

#include <QLabel>

#include <functional>

using emissaoteste::EmissaoTest;

namespace {

// The number a key carries (cUF, AAMM, CNPJ, model and series come first).
int numeroDaChave(const QString &chave)
{
    return chave.mid(25, 9).toInt();
}

class NumeracaoNotaTest : public EmissaoTest
{
  protected:
    void SetUp() override
    {
        EmissaoTest::SetUp();
        // Several notes are authorised in one test.
        autorizador->protocolosUnicos = true;
    }
    int gerador() { return value(u("SELECT GEN_ID(GEN_NOTASFISCAIS_NUMERO, 0) FROM RDB$DATABASE")).toInt(); }
    // Model 55, series 1 numbers given to more than one note.
    QString repetidos()
    {
        return value(u("SELECT COALESCE(LIST(NTF_NUMERO), '') FROM (SELECT NTF_NUMERO FROM NOTASFISCAIS WHERE "
                       "NTF_MODELO = '55' AND NTF_SERIE = '1' AND NTF_NUMERO IS NOT NULL GROUP BY NTF_NUMERO "
                       "HAVING COUNT(*) > 1)"));
    }
    // The note, already on the list, issued as "Gerar, assinar e transmitir" does, silently.
    void emitirDaLista()
    {
        ui::ModalAnswers respostas;
        respostas.add(u("TFrmAuxNFEReceita"), ui::mrOk);
        respostas.add(u("TFrmDialog"), [this](QDialog &d) {
            dialogos << d.windowTitle() + u(": ") + static_cast<TFrmDialog &>(d).LblMens->text();
            return 1;
        });
        NFeRADU_NotasFiscais(true, false, true);
    }
};

} // namespace

TEST_F(NumeracaoNotaTest, AFailedIssueKeepsTheNumberAndTheNextIssueSendsIt)
{
    const QString cidade = value(u("SELECT CON_CIDADE FROM CONTATOS WHERE CON_CODIGO = 901"));
    struct
    {
        const char *falha;
        std::function<void()> falhar, consertar;
        const char *status;
    } casos[] = {
        // The service put back starts its protocols again: sent first, so
        // no later note is answered with a protocol already used.
        {"send",
         [this] {
             fiscalteste::Roteiro erro;
             erro.status = 500;
             erro.corpo = "<erro/>";
             servico->rota(fiscalteste::caminhoNFe(u("NfeAutorizacao")), erro);
         },
         [this] {
             autorizador.reset();
             autorizador = std::make_unique<fiscalteste::AutorizadorFalso>(*servico);
             autorizador->protocolosUnicos = true;
         },
         "ERRO DE TRANSMISSÃO"},
        {"fill", [this] { mudar(u("UPDATE CONTATOS SET CON_CIDADE = 'GOTHAM' WHERE CON_CODIGO = 901")); },
         [this, cidade] { mudar(u("UPDATE CONTATOS SET CON_CIDADE = '%1' WHERE CON_CODIGO = 901").arg(cidade)); },
         ""},
    };
    for (auto &c : casos) {
        SCOPED_TRACE(c.falha);
        mudar(u("UPDATE NOTASFISCAIS SET NTF_NUMERO = NULL, NTF_STATUS = NULL, NTF_CHAVE = NULL, "
                "NTF_PROTOCOLO = NULL, NTF_CHAVESGERADAS = NULL WHERE NTF_CODIGO = 901"));
        const int antes = gerador();
        c.falhar();
        emitir(901, true, false, true);
        ASSERT_FALSE(NFeEmissaoEstado().UltimoErro.isEmpty());
        EXPECT_EQ(coluna(901, "NTF_PROTOCOLO"), QString());
        EXPECT_EQ(coluna(901, "NTF_STATUS"), u(c.status));
        // The number was drawn and stays with the note.
        EXPECT_EQ(gerador(), antes + 1);
        EXPECT_EQ(coluna(901, "NTF_NUMERO"), QString::number(antes + 1));

        c.consertar();
        emitir(901, true, false, true);
        EXPECT_EQ(coluna(901, "NTF_STATUS"), u("NOTA TRANSMITIDA")) << NFeEmissaoEstado().UltimoErro.toStdString();
        EXPECT_EQ(gerador(), antes + 1);
        EXPECT_EQ(coluna(901, "NTF_NUMERO"), QString::number(antes + 1));
        EXPECT_EQ(numeroDaChave(coluna(901, "NTF_CHAVE")), antes + 1);
        EXPECT_EQ(repetidos(), QString());
    }
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM NOTASINUTILIZA")), u("0"));
}

TEST_F(NumeracaoNotaTest, ANumberTheNoteCouldNotKeepGoesToTheVoidingList)
{
    // The note's row refuses the number, as a failing store would.
    exec(u("CREATE EXCEPTION NUMERO_RECUSADO 'gravação recusada'"));
    exec(u("CREATE TRIGGER NOTA_RECUSA_NUMERO FOR NOTASFISCAIS BEFORE UPDATE AS BEGIN "
           "IF (NEW.NTF_CODIGO = 902 AND NEW.NTF_NUMERO IS NOT NULL) THEN EXCEPTION NUMERO_RECUSADO; END"));
    mudar(u("UPDATE NOTASFISCAIS SET NTF_NUMERO = NULL WHERE NTF_CODIGO IN (901, 902)"));
    const int antes = gerador();
    emitir(902, true, false, true);

    const QString perdido = QString::number(antes + 1);
    EXPECT_EQ(coluna(902, "NTF_NUMERO"), QString());
    EXPECT_EQ(gerador(), antes + 1);
    const QString erro = NFeEmissaoEstado().UltimoErro;
    EXPECT_TRUE(erro.contains(u("gravação recusada"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(u("O número ") + perdido + u(" (modelo 55, série 1) foi reservado para esta nota mas "
                                                           "não ficou gravado nela; ele foi incluído na lista de "
                                                           "inutilizações para ser inutilizado.")))
        << erro.toStdString();
    EXPECT_TRUE(linhasLog(902).filter(u("ERRO AO MONTAR - ")).join(QString()).contains(perdido));
    // A pending voiding of that one number, as the voiding list sends it.
    EXPECT_EQ(value(u("SELECT NIN_ANO || '|' || NIN_MODELO || '|' || NIN_SERIE || '|' || NIN_INICIO || '|' || "
                      "NIN_FINAL || '|' || NIN_EXECUTADO || '|' || NIN_JUSTIFICA FROM NOTASINUTILIZA")),
              QString::number(rtl::Date().year() % 100) + u("|55|1|") + perdido + u("|") + perdido +
                  u("|1|Numeração não utilizada: falha ao gravar o número na nota fiscal."));
    EXPECT_TRUE(autorizador->lotes().isEmpty());

    // The next notes go on from the following number; none takes the lost one.
    exec(u("DROP TRIGGER NOTA_RECUSA_NUMERO"));
    emitir(902, true, false, true);
    emitir(901, true, false, true);
    EXPECT_EQ(coluna(902, "NTF_NUMERO"), QString::number(antes + 2));
    EXPECT_EQ(coluna(901, "NTF_NUMERO"), QString::number(antes + 3));
    EXPECT_EQ(numeroDaChave(coluna(902, "NTF_CHAVE")), antes + 2);
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM NOTASFISCAIS WHERE NTF_NUMERO = ") + perdido), u("0"));
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM NOTASINUTILIZA")), u("1"));
    EXPECT_EQ(repetidos(), QString());
}

TEST_F(NumeracaoNotaTest, TheNumberAnotherWorkstationGaveIsTheOneSent)
{
    mudar(u("UPDATE NOTASFISCAIS SET NTF_NUMERO = NULL WHERE NTF_CODIGO = 901"));
    posicionarNota(901);
    // Another workstation numbers the note after this one's list was read.
    exec(u("UPDATE NOTASFISCAIS SET NTF_NUMERO = 777 WHERE NTF_CODIGO = 901"));
    const int antes = gerador();
    emitirDaLista();
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("NOTA TRANSMITIDA")) << NFeEmissaoEstado().UltimoErro.toStdString();
    EXPECT_EQ(coluna(901, "NTF_NUMERO"), u("777"));
    EXPECT_EQ(numeroDaChave(coluna(901, "NTF_CHAVE")), 777);
    EXPECT_EQ(gerador(), antes);
}
