// How the issue sequence writes its note log: the lines of a run wait in
// memory and are committed together at a few points, the last of them just
// before the send, so a note the service received is never missing from the
// database even when its answer is lost; and a batch of lines is written
// whole or not at all.
#include "emissao_suporte.h"

#include "bibfiscal_estado.h"
#include "bibfiscal_log.h"
#include "dm.h"

#include "tests/db/fbtestdb.h"
#include "respostas_nfe.h"
#include "testutil.h"

#include <QRegularExpression>

#include <memory>
#include <mutex>

using emissaoteste::EmissaoTest;

namespace {

// The next transaction number of the database: every commit (retaining
// or not) of any connection moves it on.
qint64 proximaTransacao(const QString &banco)
{
    fbtest::Database db(banco);
    return db.rows(u("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")).value(0).value(0).toLongLong();
}

// What the service saw committed in the database when the batch came.
struct NoEnvio
{
    std::mutex trava;
    QStringList linhas;
    QString chaves;
    QString chaveEnviada;
};

} // namespace

TEST_F(EmissaoTest, WhatTheServiceReceivesIsAlreadyRecordedAndTheLinesShareFewCommits)
{
    // The batch is read, the database looked at through a connection of its
    // own (it sees only what was committed), and the answer is lost on the
    // way back, as if the program had died while waiting for it.
    auto visto = std::make_shared<NoEnvio>();
    const QString banco = path;
    servico->rota(fiscalteste::caminhoNFe(u("NfeAutorizacao")), [visto, banco](const fiscalteste::Requisicao &r) {
        static const QRegularExpression id(u("Id=\"NFe(\\d{44})\""));
        fbtest::Database db(banco);
        std::lock_guard<std::mutex> trava(visto->trava);
        visto->chaveEnviada = id.match(QString::fromUtf8(r.corpo)).captured(1);
        for (const QStringList &l :
             db.rows(u("SELECT NTL_LOG FROM NOTASLOG WHERE NTF_CODIGO = 901 ORDER BY NTL_CODIGO")))
            visto->linhas << l.value(0);
        visto->chaves = db.rows(u("SELECT NTF_CHAVESGERADAS FROM NOTASFISCAIS WHERE NTF_CODIGO = 901"))
                            .value(0)
                            .value(0);
        fiscalteste::Roteiro perdido;
        perdido.corpo = "<soap:Envelope";
        perdido.derrubar = true;
        return perdido;
    });
    emitir(901, true, false, true);

    std::lock_guard<std::mutex> trava(visto->trava);
    ASSERT_EQ(visto->chaveEnviada.size(), 44);
    EXPECT_TRUE(visto->chaves.contains(visto->chaveEnviada)) << visto->chaves.toStdString();
    ASSERT_FALSE(visto->linhas.isEmpty());
    EXPECT_EQ(visto->linhas.first(), u("INÍCIO DO PROCESSO"));
    EXPECT_EQ(visto->linhas.last(), u("TRANSMITIR NOTA NÚMERO 123, MODELO 55, SÉRIE 1"))
        << visto->linhas.join(u("\n")).toStdString();
    // The lost answer is recorded as a failed send, after the lines the
    // service saw.
    EXPECT_EQ(coluna(901, "NTF_STATUS"), u("ERRO DE TRANSMISSÃO"));
    const QStringList linhas = linhasLog(901);
    ASSERT_GT(linhas.size(), visto->linhas.size());
    EXPECT_EQ(linhas.mid(0, visto->linhas.size()), visto->linhas);
    EXPECT_EQ(linhas.last(), u("FIM DO PROCESSO"));

    // A whole run, sent and answered: far fewer commits than log lines.
    autorizador = std::make_unique<fiscalteste::AutorizadorFalso>(*servico);
    mudar(u("UPDATE NOTASFISCAIS SET NTF_CHAVE = NULL, NTF_STATUS = NULL WHERE NTF_CODIGO = 901"));
    exec(u("DELETE FROM NOTASLOG"));
    const qint64 antes = proximaTransacao(path);
    emitir(901, true, false, true);
    const qint64 commits = proximaTransacao(path) - antes - 1;
    ASSERT_EQ(coluna(901, "NTF_STATUS"), u("NOTA TRANSMITIDA")) << NFeEmissaoEstado().UltimoErro.toStdString();
    const qsizetype total = linhasLog(901).size();
    EXPECT_GT(total, 20);
    EXPECT_LT(commits, total / 2) << commits << " commits for " << total << " lines";
}

TEST_F(EmissaoTest, ABatchOfLogLinesIsWrittenWholeOrNotAtAll)
{
    exec(u("DELETE FROM NOTASLOG"));
    const auto gravadas = [this] {
        fbtest::Database db(path);
        QStringList l;
        for (const QStringList &r : db.rows(u("SELECT NTL_OPERA || '|' || NTL_LOG FROM NOTASLOG ORDER BY NTL_CODIGO")))
            l << r.value(0);
        return l;
    };
    {
        TNFeLogLote lote;
        NFeRADU_Log(901, u("PASSO A"), u("primeira"));
        NFeRADU_Log(901, u("PASSO B"), u("CSC: 123456"));
        EXPECT_TRUE(gravadas().isEmpty());
        NFeRADU_LogGravar();
        EXPECT_EQ(gravadas(), (QStringList{u("PASSO A|primeira"), u("PASSO B|CSC: ******")}));
        NFeRADU_LogGravar(); // nothing waits: nothing written
        EXPECT_EQ(gravadas().size(), 2);

        // A step longer than its column fails the whole batch: the line
        // before it is not written either, and both go on waiting.
        NFeRADU_Log(901, u("PASSO C"), u("antes do erro"));
        NFeRADU_Log(901, QString(60, QLatin1Char('X')), u("longo demais"));
        EXPECT_ANY_THROW(NFeRADU_LogGravar());
        EXPECT_EQ(gravadas().size(), 2);
        EXPECT_ANY_THROW(NFeRADU_LogGravar());
        EXPECT_EQ(gravadas().size(), 2);
    } // the end of the batch drops what cannot be written, without raising
    EXPECT_EQ(gravadas().size(), 2);

    // Outside a batch each line is written at once.
    NFeRADU_Log(901, u("PASSO D"), u("sozinha"));
    EXPECT_EQ(gravadas().last(), u("PASSO D|sozinha"));
    // Nested batches write when the outermost ends.
    {
        TNFeLogLote fora;
        {
            TNFeLogLote dentro;
            NFeRADU_Log(901, u("PASSO E"), u("aninhada"));
        }
        EXPECT_EQ(gravadas().size(), 3);
    }
    EXPECT_EQ(gravadas().last(), u("PASSO E|aninhada"));
}
