// The cancellation of the current invoice's NFS-e: the question, the code
// refusing anything but 1, 2 or 3, the reason written only when the provider
// cancelled, the file found where the component saves it or picked by hand
// (and then only when it is the invoice's); and the DANFSe from the same
// file through the print routine, previewed and written as PDF with the
// company's texts where the document has none.
#include "nfse_fixture.h"

#include "bibfiscalnfse.h"
#include "cenario_ws.h"
#include "dm.h"
#include "entrypoints.h"
#include "nfsenfse.h"
#include "radunfse.h"
#include "radunfsedanfserlclass.h"
#include "radunfseconfiguracoes.h"
#include "radunfsenotasfiscais.h"
#include "respostas_envio.h"
#include "testutil.h"
#include "vx_nfe_emitente.h"
#include "vx_previewfr_form.h"
#include "vx_radu_danfe.h"
#include "vx_radu_documentos.h"

#include "platform/ui/form.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace nfseemissao;

namespace {

QString nfseDoc(const QString &numero)
{
    respostasenvio::TNfseRetorno n;
    n.numero = numero;
    n.codigoVerificacao = u("CV123");
    n.rpsNumero = u("15");
    n.rpsSerie = u("A");
    return respostasenvio::CompNfseABRASF2(n);
}

void gravar(const QString &arquivo, const QString &texto)
{
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toUtf8());
}

} // namespace

class NfseCancelamentoTest : public NfseTest
{
  protected:
    void SetUp() override
    {
        NfseTest::SetUp();
        if (HasFatalFailure())
            return;
        mudar(u("UPDATE NOTASERV SET NFS_NUMERO = '123', NFS_CODIGOVERIFICACAO = 'CV123' WHERE NFS_CODIGO = "
                "801"));
        selecionar(801);
        NFSeRADU_SetConfig(false);
        pastaNFSe = nfse().Configuracoes().Arquivos().GetPathNFSe();
        if (!pastaNFSe.endsWith(u("/")))
            pastaNFSe += u("/");
    }
    // The NFS-e as the component saves it: number and RPS series.
    void salva() { gravar(pastaNFSe + u("123A-nfse.xml"), nfseDoc(u("123"))); }

    QString pastaNFSe;
};

TEST_F(NfseCancelamentoTest, CancelaPeloArquivoDaPastaDoMesEGravaOMotivo)
{
    EXPECT_TRUE(pastaNFSe.startsWith(QDir(pasta.path()).filePath(u("NFSE/2026-12/"))))
        << pastaNFSe.toStdString();
    salva();
    responder("/abrasf2/homologacao/cancelar",
              {cenariows::CancelamentoABRASF2(u("123"), u("2026-12-14T09:00:00"))});
    textos = {u(" 2 "), u("Erro de digitação")};
    entrypoints::RunCommand(u("CancelarNFSe1Click"), QString(), nullptr);
    EXPECT_EQ(dialogosArquivo, 0);
    EXPECT_EQ(caminhos(), QStringList{u("cancelar")});
    const QString pedido =
        nfsefalso::TextoDoElemento(falso->servico().requisicoes().at(0).corpo, u("nfseDadosMsg"));
    EXPECT_TRUE(pedido.contains(u("<Numero>123</Numero>"))) << pedido.toStdString();
    EXPECT_TRUE(pedido.contains(u("<CodigoCancelamento>2</CodigoCancelamento>"))) << pedido.toStdString();
    EXPECT_EQ(coluna(801, "NFS_MOTIVOCANCELAMENTO"), u("Erro de digitação"));
    EXPECT_EQ(
        dialogos,
        (QStringList{u("PERGUNTA Cancelamento: Tem certeza que deseja cancelar a NFS-e selecionada?"),
                     u("ENTRADA Cancelamento de NFS-e: Informe o código de cancelamento 1, 2 ou 3 (1 = erro "
                       "de emissão / 2 = serviço não concluído / 3 = rps cancelado na emissão)"),
                     u("ENTRADA Cancelamento de NFS-e: Informe o motivo (obrigatório em alguns provedores)"),
                     u("INFO Processo concluído: Processo concluído!\rCódigo Cancelamento: 2\r"
                       "Data / Hora: 14/12/2026 - 09:00:00")}));
}

TEST_F(NfseCancelamentoTest, CodigoForaDaListaEPerguntaNegadaNaoEnviam)
{
    salva();
    for (const char *codigo : {"4", "", "<cancelar>"}) {
        dialogos.clear();
        textos = {u(codigo)};
        NFSeRADU_Cancelar();
        EXPECT_EQ(dialogos.last(),
                  u("ERRO Erro: O código de cancelamento deve ser 1, 2 ou 3!\r1 = erro de emissão\r"
                    "2 = serviço não concluído\r3 = RPS cancelado na emissão"))
            << codigo;
    }
    respostaPergunta = 2;
    dialogos.clear();
    NFSeRADU_Cancelar();
    EXPECT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(caminhos().isEmpty());
    EXPECT_TRUE(coluna(801, "NFS_MOTIVOCANCELAMENTO").isEmpty());
}

TEST_F(NfseCancelamentoTest, CancelamentoRecusadoNaoGravaOMotivo)
{
    // The component raises the provider's refusal, which the program's error
    // handler shows; the row keeps its reason.
    salva();
    responder("/abrasf2/homologacao/cancelar",
              {cenariows::CancelamentoABRASF2(u("123"), QString(),
                                              {{u("E79"), u("Nota já cancelada"), QString()}})});
    textos = {u("1"), u("Motivo")};
    QString erro;
    try {
        NFSeRADU_Cancelar();
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(erro.contains(u("cancelada"))) << erro.toStdString();
    EXPECT_EQ(caminhos(), QStringList{u("cancelar")});
    EXPECT_TRUE(coluna(801, "NFS_MOTIVOCANCELAMENTO").isEmpty());
}

TEST_F(NfseCancelamentoTest, ArquivoEscolhidoPrecisaSerDaNota)
{
    // None in the month's folder: the user picks one; another invoice's NFS-e
    // is refused before anything is sent.
    arquivoEscolhido = pasta.filePath(u("outra-nfse.xml"));
    gravar(arquivoEscolhido, nfseDoc(u("999")));
    textos = {u("1"), u("Motivo")};
    NFSeRADU_Cancelar();
    EXPECT_EQ(dialogosArquivo, 1);
    EXPECT_EQ(dialogos.last(), u("ERRO Erro: Arquivo XML não pertence à nota selecionada!"));
    EXPECT_TRUE(caminhos().isEmpty());

    // The invoice's own NFS-e kept elsewhere is taken.
    arquivoEscolhido = pasta.filePath(u("guardada.xml"));
    gravar(arquivoEscolhido, nfseDoc(u("123")));
    responder("/abrasf2/homologacao/cancelar",
              {cenariows::CancelamentoABRASF2(u("123"), u("2026-12-14T09:00:00"))});
    NFSeRADU_Cancelar();
    EXPECT_EQ(caminhos(), QStringList{u("cancelar")});
    EXPECT_EQ(coluna(801, "NFS_MOTIVOCANCELAMENTO"), u("Motivo"));

    // No choice: the path looked for.
    arquivoEscolhido.clear();
    dialogos.clear();
    NFSeRADU_Cancelar();
    EXPECT_EQ(dialogos.last(),
              u("ERRO Erro: Arquivo XML da nota não encontrado!\r") + pastaNFSe + u("123-nfse.xml"));
}

TEST_F(NfseCancelamentoTest, DanfseDoArquivoDaNotaPelaRotinaDeImpressao)
{
    gravar(pastaNFSe + u("123-nfse.xml"), nfseDoc(u("123")));
    // The report hook of the service invoices calls it by name.
    entrypoints::RunPrint(u("NFSeRADU_DANFSE"), {801});
    ASSERT_EQ(impressoes.size(), 1) << dialogos.join(u("|")).toStdString();
    const QVariantList &a = impressoes.at(0);
    ASSERT_EQ(a.size(), 6);
    EXPECT_TRUE(a.at(1).toString().isEmpty());
    EXPECT_EQ(a.at(2).toString(), u("PREFEITURA DE CURITIBA"));
    EXPECT_EQ(a.at(3).toInt(), -1);
    EXPECT_EQ(a.at(4).value<QObject *>(), static_cast<QObject *>(&nfse()));
    EXPECT_EQ(a.at(5).toString(), u("ab@exemplo.com.br"));
    ASSERT_EQ(nfse().NotasFiscais().Count(), 1);
    EXPECT_EQ(rps().Numero, u("123"));
    EXPECT_EQ(rps().CodigoVerificacao, u("CV123"));
}

TEST_F(NfseCancelamentoTest, DanfseDeArquivoEscolhidoImprimeOQueOUsuarioEscolheu)
{
    // None in the month's folder: the file the user picks is printed, as it
    // is, even another note's; only the cancellation asks it to be the invoice's.
    arquivoEscolhido = pasta.filePath(u("outra-nfse.xml"));
    gravar(arquivoEscolhido, nfseDoc(u("999")));
    entrypoints::RunPrint(u("NFSeRADU_DANFSE"), {801});
    EXPECT_EQ(dialogosArquivo, 1);
    ASSERT_EQ(impressoes.size(), 1) << dialogos.join(u("|")).toStdString();
    EXPECT_EQ(rps().Numero, u("999"));
}

TEST_F(NfseCancelamentoTest, DanfseNaPreviaComTituloEEmailDoCliente)
{
    InstallImpressaoDocumentos();
    QStringList previas;
    respostas->add(u("TFrmPreviewFR"), [&previas](QDialog &d) {
        auto &f = static_cast<TFrmPreviewFR &>(d);
        previas << f.windowTitle() + u("|") + f.EmailDestino + u("|") +
                       QString::number(f.Prepared().pageCount());
        return int(ui::mrCancel);
    });
    gravar(pastaNFSe + u("123-nfse.xml"), nfseDoc(u("123")));
    entrypoints::RunPrint(u("NFSeRADU_DANFSE"), {801});
    EXPECT_EQ(previas, QStringList{u("Visualizando DANFSe NF. 123|ab@exemplo.com.br|1")})
        << dialogos.join(u("|")).toStdString();
    EXPECT_EQ(nfse().DANFSE(), nullptr) << "the printer is linked for the print only";

    // Nothing loaded: the message, no preview; no component: nothing.
    nfse().NotasFiscais().Clear();
    dialogos.clear();
    radu_imprimirdanfse(QString(), QString(), QString(), -1, &nfse(), QString());
    entrypoints::RunPrint(u("radu_imprimirdanfse"),
                          {QString(), QString(), QString(), -1, QVariant(), QString()});
    EXPECT_EQ(dialogos, QStringList{u("ERRO Erro: Nenhuma NFS-e carregada para imprimir o DANFSe!")});
    EXPECT_EQ(previas.size(), 1);
}

TEST_F(NfseCancelamentoTest, DanfseEmPdfComAPrefeituraEOsTextosDaEmpresa)
{
    if (!testutil::haveTools({"pdftotext"}))
        GTEST_SKIP() << "pdftotext missing";
    InstallImpressaoDocumentos();
    mudar(u("UPDATE REGISTRO SET REG_RAZAO = 'LOJA DE INFORMATICA TESTE LTDA', REG_CEP = '80020310' "
            "WHERE REG_CODIGO = 1"));
    CarregaEmitente(nullptr);
    nfse().NotasFiscais().Clear();
    nfse().NotasFiscais().LoadFromString(nfseDoc(u("123")), false);
    ASSERT_EQ(nfse().NotasFiscais().Count(), 1);
    // A provider the document names only by its registration: the company's
    // texts stand in.
    TDadosPrestador &p = rps().PrestadorServico;
    p.RazaoSocial.clear();
    p.Endereco = TEndereco();
    p.Contato = TContato();

    auto saida = testutil::tempDir();
    const QString pastaPdf = saida->path() + u("/danfse");
    entrypoints::RunPrint(u("radu_imprimirdanfse"),
                          {u("/nao/existe/logo.png"), pastaPdf + u("/escolhido.pdf"),
                           u("PREFEITURA MUNICIPAL DE CURITIBA;SECRETARIA DE FINANÇAS"), -1,
                           QVariant::fromValue<QObject *>(static_cast<QObject *>(&nfse())), QString()});
    const QStringList arquivos = QDir(pastaPdf).entryList(QDir::Files);
    ASSERT_EQ(arquivos.size(), 1) << dialogos.join(u("|")).toStdString();
    EXPECT_TRUE(arquivos.at(0).startsWith(u("123")) && arquivos.at(0).endsWith(u("-nfse.pdf")))
        << arquivos.at(0).toStdString();
    const QString texto =
        testutil::pdfText(pastaPdf + u("/") + arquivos.at(0)).replace(QRegularExpression(u("\\s+")), u(" "));
    for (const char *esperado :
         {"PREFEITURA MUNICIPAL DE CURITIBA", "SECRETARIA DE FINANÇAS", "LOJA DE INFORMATICA TESTE LTDA",
          "RUA XV DE NOVEMBRO, 100 - CENTRO - CEP: 80020-310", "SALA 2", "CURITIBA"})
        EXPECT_TRUE(texto.contains(u(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_EQ(nfse().DANFSE(), nullptr);
}

// A note's own print with the preview on goes to the program's preview the
// start-up set, as the DANFE's does, instead of refusing.
TEST_F(NfseCancelamentoTest, DanfseDaBibliotecaNaPreviaDoPrograma)
{
    InstallImpressaoFiscal();
    int paginas = 0;
    respostas->add(u("TFrmPreviewFR"), [&paginas](QDialog &d) {
        paginas += static_cast<TFrmPreviewFR &>(d).Prepared().pageCount();
        return int(ui::mrCancel);
    });
    gravar(pastaNFSe + u("123-nfse.xml"), nfseDoc(u("123")));
    nfse().NotasFiscais().Clear();
    ASSERT_TRUE(nfse().NotasFiscais().LoadFromFile(pastaNFSe + u("123-nfse.xml"), false));
    TRADuNFSeDANFSeRL danfse;
    danfse.SetRADuNFSe(&nfse());
    danfse.MostraPreview = true;
    EXPECT_NO_THROW(nfse().NotasFiscais().Items(0).Imprimir());
    danfse.SetRADuNFSe(nullptr);
    EXPECT_EQ(paginas, 1) << dialogos.join(u("|")).toStdString();
}
