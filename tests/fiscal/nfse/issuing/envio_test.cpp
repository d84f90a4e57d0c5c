// The send of the current invoice against the fake provider: the row gets
// what the provider returned, the user the batch and protocol (or the
// provider's messages); an accepted batch whose follow-up fails keeps batch,
// protocol and reception time; the batch file alone leaves the row; the
// checks closed without OK and a missing invoice stop before anything.
#include "nfse_fixture.h"

#include "bibfiscalnfse.h"
#include "cenario_ws.h"
#include "dm.h"
#include "entrypoints.h"
#include "parametros_nfse.h"
#include "radudfexslibxml2.h"
#include "radunfse.h"
#include "radunfsenotasfiscais.h"
#include "respostas_envio.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>

using namespace nfseemissao;

namespace {

QString recepcao(const QString &lote, const QList<respostasenvio::TMensagem> &mensagens = {})
{
    return respostasenvio::RecepcaoABRASF2(lote, u("PROT-77"), u("2026-12-14T08:01:00"), mensagens);
}

respostasenvio::TNfseRetorno emitida()
{
    respostasenvio::TNfseRetorno n;
    n.numero = u("123");
    n.codigoVerificacao = u("CV123");
    n.rpsNumero = u("15");
    n.rpsSerie = u("A");
    n.dataEmissao = u("2026-12-14T08:02:00");
    return n;
}

} // namespace

class NfseEnvioTest : public NfseTest
{
  protected:
    void SetUp() override
    {
        NfseTest::SetUp();
        if (HasFatalFailure())
            return;
        mudar(u("SET GENERATOR GEN_NOTASERV_LOTE TO 6"));
        // The batch is checked against the official schema of the provider's
        // version: its special regimes are the codes 1 to 6, and an
        // intermediary is named by CPF or CNPJ (the foreign contact has none);
        // the provider's row writes the conditioned discount first, where the
        // schema wants it last, so the note carries none.
        mudar(u("UPDATE NOTASERVTABS SET NST_REGIMEESPECIALTRIBUTACAO = 1 WHERE NST_CODIGO = 801"));
        mudar(u("UPDATE NOTASERV SET CON_CODIGO_INTERMEDIARIO = 801, NFS_SERVICO_VALORES_DESCONTCOND = 0 "
                "WHERE NFS_CODIGO = 801"));
        selecionar(801);
    }
    // Every file below the month's folder.
    QStringList arquivosDoMes() const
    {
        QStringList r;
        QDirIterator it(QDir(pasta.path()).filePath(u("NFSE/2026-12")), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            r << QFileInfo(it.next()).fileName();
        r.sort();
        return r;
    }
};

TEST_F(NfseEnvioTest, EnvioGravaONumeroEOProtocoloNaNota)
{
    responder("/abrasf2/homologacao/recepcionar", {recepcao(u("00007"))});
    responder("/abrasf2/homologacao/situacao", {cenariows::SituacaoABRASF(u("00007"), u("4"))});
    responder("/abrasf2/homologacao/lote", {respostasenvio::ConsultaLoteABRASF2({emitida()})});
    entrypoints::RunCommand(u("GerareTransmitirNFSe1Click"), QString(), nullptr);

    // This provider goes from the reception straight to the batch query.
    ASSERT_EQ(caminhos(), (QStringList{u("recepcionar"), u("lote")}))
        << caminhos().join(u(",")).toStdString();
    const QString lote =
        nfsefalso::TextoDoElemento(falso->servico().requisicoes().at(0).corpo, u("nfseDadosMsg"));
    EXPECT_TRUE(lote.contains(u("<NumeroLote>00007</NumeroLote>"))) << lote.toStdString();
    EXPECT_TRUE(lote.contains(u("A E B INFORMATICA LTDA"))) << lote.toStdString();
    EXPECT_EQ(nfse().NotasFiscais().NumeroLote, u("00007"));
    EXPECT_FALSE(validacaoMostrada);
    EXPECT_EQ(coluna(801, "NFS_NUMERO"), u("123"));
    EXPECT_EQ(coluna(801, "NFS_CODIGOVERIFICACAO"), u("CV123"));
    EXPECT_EQ(coluna(801, "NFS_NUMEROLOTE"), u("00007"));
    EXPECT_EQ(coluna(801, "NFS_PROTOCOLO"), u("PROT-77"));
    EXPECT_FALSE(coluna(801, "NFS_DHRECEBIMENTO").isEmpty());
    EXPECT_EQ(dialogos,
              QStringList{u("INFO Concluído: Processo concluído!\rLOTE: 00007\rPROTOCOLO: PROT-77")});
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u("|")).toStdString();
}

TEST_F(NfseEnvioTest, LoteForaDoEsquemaParaAntesDeEnviar)
{
    // The check runs against the schema of the provider's version beside
    // the program: a regime outside its codes stops the send, nothing goes
    // out and the note keeps what it had.
    mudar(u("UPDATE NOTASERVTABS SET NST_REGIMEESPECIALTRIBUTACAO = 10 WHERE NST_CODIGO = 801"));
    responder("/abrasf2/homologacao/recepcionar", {recepcao(u("00007"))});
    QString erro;
    try {
        NFSeRADU_Enviar(false);
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(erro.startsWith(u("Falha na validação dos dados do lote: 00007"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(u("RegimeEspecialTributacao"))) << erro.toStdString();
    EXPECT_TRUE(caminhos().isEmpty());
    EXPECT_TRUE(coluna(801, "NFS_NUMEROLOTE").isEmpty());
    EXPECT_TRUE(coluna(801, "NFS_PROTOCOLO").isEmpty());
}

TEST_F(NfseEnvioTest, EnvioSincronoQuandoAConfiguracaoPede)
{
    mudar(u("UPDATE CONFIGURA SET CFG_NFSE_SINCRONO = 1 WHERE CFG_CODIGO = 1"));
    responder(
        "/abrasf2/homologacao/sincrono",
        {respostasenvio::SincronoABRASF2(u("00007"), u("PROT-88"), u("2026-12-14T08:01:00"), {emitida()})});
    NFSeRADU_Enviar(false);
    EXPECT_EQ(caminhos(), QStringList{u("sincrono")});
    EXPECT_EQ(coluna(801, "NFS_NUMERO"), u("123"));
    EXPECT_EQ(coluna(801, "NFS_PROTOCOLO"), u("PROT-88"));
    EXPECT_EQ(coluna(801, "NFS_NUMEROLOTE"), u("00007"));
    EXPECT_EQ(dialogos,
              QStringList{u("INFO Concluído: Processo concluído!\rLOTE: 00007\rPROTOCOLO: PROT-88")});
}

TEST_F(NfseEnvioTest, MensagensDoProvedorAindaGravamANota)
{
    responder("/abrasf2/homologacao/recepcionar",
              {recepcao(u("00007"), {{u("A01"), u("Aviso do provedor"), u("Nada a fazer")}})});
    responder("/abrasf2/homologacao/situacao", {cenariows::SituacaoABRASF(u("00007"), u("4"))});
    responder("/abrasf2/homologacao/lote", {respostasenvio::ConsultaLoteABRASF2({emitida()})});
    NFSeRADU_Enviar(false);
    EXPECT_EQ(coluna(801, "NFS_PROTOCOLO"), u("PROT-77"));
    EXPECT_EQ(dialogos, QStringList{u("ERRO Erro: Foram encontrados erros!\rLOTE: 00007\rPROTOCOLO: PROT-77\r"
                                      "CÓDIGO: A01\rMENSAGEM: Aviso do provedor\rCORREÇÃO: Nada a fazer")});
}

TEST_F(NfseEnvioTest, MensagemDeDoisMegabytesChegaAoDialogoPeloPrimeiroKilobyte)
{
    // A provider that answers with a reason and a correction of 2 MB each:
    // the dialog shows the first kilobyte of each and "…".
    const QString motivo = u("Rejeitado: ") + QString(2 * 1024 * 1024, QLatin1Char('m'));
    const QString correcao = QString(2 * 1024 * 1024, QLatin1Char('c'));
    responder("/abrasf2/homologacao/recepcionar", {recepcao(u("00007"), {{u("E99"), motivo, correcao}})});
    responder("/abrasf2/homologacao/situacao", {cenariows::SituacaoABRASF(u("00007"), u("4"))});
    responder("/abrasf2/homologacao/lote", {respostasenvio::ConsultaLoteABRASF2({emitida()})});
    NFSeRADU_Enviar(false);
    EXPECT_EQ(coluna(801, "NFS_PROTOCOLO"), u("PROT-77"));
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_EQ(dialogos.at(0), u("ERRO Erro: Foram encontrados erros!\rLOTE: 00007\rPROTOCOLO: PROT-77\r"
                                "CÓDIGO: E99\rMENSAGEM: ") +
                                  motivo.left(1024) + QChar(0x2026) + u("\rCORREÇÃO: ") +
                                  correcao.left(1024) + QChar(0x2026));
}

TEST_F(NfseEnvioTest, LoteAceitoComConsultaQueFalhaGuardaLoteEProtocolo)
{
    responder("/abrasf2/homologacao/recepcionar", {recepcao(u("00007"))});
    falso->servico().rota("/abrasf2/homologacao/situacao", nfsefalso::ErroHttp(500));
    falso->servico().rota("/abrasf2/homologacao/lote", nfsefalso::ErroHttp(500));
    EXPECT_ANY_THROW(NFSeRADU_Enviar(false));
    EXPECT_EQ(coluna(801, "NFS_NUMEROLOTE"), u("00007"));
    EXPECT_EQ(coluna(801, "NFS_PROTOCOLO"), u("PROT-77"));
    EXPECT_FALSE(coluna(801, "NFS_DHRECEBIMENTO").isEmpty());
    EXPECT_TRUE(coluna(801, "NFS_NUMERO").isEmpty());
    EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u("|")).toStdString();
}

TEST_F(NfseEnvioTest, LoteRecusadoNaoTocaANota)
{
    falso->servico().rota("/abrasf2/homologacao/recepcionar", nfsefalso::ErroHttp(500));
    EXPECT_ANY_THROW(NFSeRADU_Enviar(false));
    EXPECT_TRUE(coluna(801, "NFS_NUMEROLOTE").isEmpty());
    EXPECT_TRUE(coluna(801, "NFS_PROTOCOLO").isEmpty());
}

TEST_F(NfseEnvioTest, SomenteGerarEscreveOLoteEDeixaANota)
{
    entrypoints::RunCommand(u("GerarRPSemXML1Click"), QString(), nullptr);
    EXPECT_TRUE(caminhos().isEmpty());
    EXPECT_TRUE(arquivosDoMes().contains(u("00007-lot-rps.xml")))
        << arquivosDoMes().join(u(",")).toStdString();
    EXPECT_TRUE(coluna(801, "NFS_NUMEROLOTE").isEmpty());
    ASSERT_EQ(dialogos.size(), 1);
    // The dialog names the folder the file is in.
    const QString pastaLote = QFileInfo(nfse().NotasFiscais()[0].NomeArq).absolutePath() + u("/");
    EXPECT_TRUE(QFileInfo::exists(pastaLote + u("00007-lot-rps.xml"))) << pastaLote.toStdString();
    EXPECT_EQ(dialogos.at(0), u("INFO Concluído: Arquivo gerado em ") + pastaLote +
                                  u("!\rLocalize o arquivo pelo número do RPS."));
}

TEST_F(NfseEnvioTest, ValidacaoFechadaSemOkParaEmSilencio)
{
    mudar(u("UPDATE CONTATOS SET CON_FONE1 = NULL WHERE CON_CODIGO = 801"));
    selecionar(801);
    NFSeRADU_Enviar(false);
    EXPECT_TRUE(validacaoMostrada);
    EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u("|")).toStdString();
    EXPECT_TRUE(caminhos().isEmpty());
    EXPECT_EQ(value(u("SELECT GEN_ID(GEN_NOTASERV_LOTE, 0) FROM RDB$DATABASE")), u("6"));
}

TEST_F(NfseEnvioTest, SemNotaSelecionada)
{
    selecionar(-1);
    NFSeRADU_Enviar(false);
    NFSeRADU_DANFSE();
    EXPECT_EQ(dialogos, (QStringList{u("ERRO Erro: Nenhuma nota selecionada!"),
                                     u("ERRO Erro: Nenhuma nota selecionada!")}));
    EXPECT_TRUE(caminhos().isEmpty());
}

namespace {

// The lot's and the RPS's files of the month, by the end of their names.
QString arquivoDoMes(const QString &raiz, const QString &fim)
{
    QDirIterator it(QDir(raiz).filePath(u("NFSE/2026-12")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.endsWith(fim))
            return f;
    }
    return {};
}

QString textoDoArquivoDoMes(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// The store's municipality served by the plain ABRASF provider with the
// project's own parameter file for it, unchanged (version 2.02, [XML]
// NameSpace the layout's namespace): the program's own schema check takes
// the batch, whose namespace is the schema's, and the RPS writes its dates as
// the schema types them.
class NfseProvedorAbrasfTest : public NfseEnvioTest
{
  protected:
    void SetUp() override
    {
        NfseEnvioTest::SetUp();
        if (HasFatalFailure())
            return;
        nfseparametros::GravarProvedor(pasta.path(), u("ABRASFv2"));
        nfseparametros::GravarCidades(pasta.path(), {{kCuritiba, u("ABRASFv2"), u("CURITIBA"), u("PR"), {}}},
                                      falso->porta());
    }
};

TEST_F(NfseProvedorAbrasfTest, CompetenciaQueNaoEhDataParaOLoteNaLinhaDeData)
{
    // The 2.02 row writes the competence as a date: a month alone in the
    // invoice's text is no date for the conversion, which stops the batch
    // before any file is written; the note keeps what it had.
    mudar(u("UPDATE NOTASERV SET NFS_COMPETENCIA = 'DEZEMBRO' WHERE NFS_CODIGO = 801"));
    selecionar(801);
    QString erro;
    try {
        NFSeRADU_Enviar(true);
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(erro.contains(u("'DEZEMBRO'"))) << erro.toStdString();
    EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u("|")).toStdString();
    EXPECT_TRUE(arquivoDoMes(pasta.path(), u("00007-lot-rps.xml")).isEmpty());
    EXPECT_TRUE(coluna(801, "NFS_NUMEROLOTE").isEmpty());
}

TEST_F(NfseProvedorAbrasfTest, LoteDaVersao202ValidaNoEsquemaOficial)
{
    entrypoints::RunCommand(u("GerarRPSemXML1Click"), QString(), nullptr);
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(dialogos.at(0).startsWith(u("INFO Concluído: Arquivo gerado em ")))
        << dialogos.at(0).toStdString();
    EXPECT_EQ(nfse().Configuracoes().Geral().xProvedor(), u("ABRASFv2"));

    const QString lote = textoDoArquivoDoMes(arquivoDoMes(pasta.path(), u("00007-lot-rps.xml")));
    ASSERT_FALSE(lote.isEmpty());
    EXPECT_TRUE(lote.contains(u("<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\">")))
        << lote.left(300).toStdString();
    // The signed RPS as it is kept: its dates are dates, and it is in the
    // layout's namespace.
    const QString rps = textoDoArquivoDoMes(arquivoDoMes(pasta.path(), u("/15A-rps.xml")));
    ASSERT_FALSE(rps.isEmpty()) << arquivosDoMes().join(u(",")).toStdString();
    EXPECT_TRUE(rps.contains(u("<Rps xmlns=\"http://www.abrasf.org.br/nfse.xsd\">")))
        << rps.left(300).toStdString();
    const QRegularExpression data(u("<(DataEmissao|Competencia)>([^<]*)</"));
    QStringList datas;
    for (auto m = data.globalMatch(rps); m.hasNext();) {
        const QRegularExpressionMatch d = m.next();
        datas << d.captured(1) + u("=") + d.captured(2);
    }
    EXPECT_EQ(datas.size(), 2) << datas.join(u(",")).toStdString();
    for (const QString &d : datas)
        EXPECT_TRUE(QRegularExpression(u("=\\d{4}-\\d\\d-\\d\\d$")).match(d).hasMatch()) << d.toStdString();

    // The lot as written, against the shipped schema of its version.
    const QString esquema = testutil::sourcePath(u("schemas/nfse/abrasf-2.02/nfse_v2_02.xsd"));
    dfexml::FalhaSchema falha = dfexml::FalhaSchema::Nenhuma;
    dfexml::ErroXml erro;
    const bool valido = dfexml::ValidarComSchema(lote, esquema, falha, erro);
    std::cout << "[ ABRASF   ] "
              << QFileInfo(arquivoDoMes(pasta.path(), u("00007-lot-rps.xml"))).fileName().toStdString()
              << " contra schemas/nfse/abrasf-2.02/nfse_v2_02.xsd: "
              << (valido ? std::string("válido") : erro.mensagem.toStdString()) << "; "
              << datas.join(u(", ")).toStdString() << "\n";
    EXPECT_TRUE(valido) << erro.mensagem.toStdString();
}
