// The company's NF-e services against the fake tax service: the NFC-e
// security codes, the documents fetched by NSU into the archive and the
// taxpayer registry asked at the state's own address.
#include "eventos_suporte.h"

#include "bibfiscal_dm.h"
#include "distribuicao_falsa.h"
#include "dm.h"
#include "entrypoints.h"
#include "nfe_servicos.h"
#include "respostas_operacoes.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/form.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "testutil.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>

namespace {

// Reads the stored documents as raw bytes, so the encoding declared inside the XML stays true when
// the fake sends them.
QByteArray documentoDist(const char *nome)
{
    QFile f(testutil::sourcePath(u("tests/fiscal/nfe/testdata/distribuicao/") + QString::fromLatin1(nome)));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

const QString kChaveResumo = u("35261211444777000161550010000045671123456785");
const QString kChaveCompleta = u("35240311222333000181550010000012341102030408");

// Extends the event fixture, which brings the fake server, its table and the record of dialogs.
// SetUp adds the addresses and the routes; each route notes what it was asked and answers from
// members, so a test changes the next answer by setting cStatCSC or cadastroResposta.
class ServicosNFeTest : public eventosteste::EventosTest
{
  protected:
    void SetUp() override
    {
        // Must come first: the table edited below is the file the base class has written, and
        // servico is the server it started.
        EventosTest::SetUp();
        // The CSC service of the company's state, the national distribution
        // and a registry of MT under an address of its own.
        QFile tabela(pasta.filePath(u("DIReVUdUvizeduz.ini")));
        ASSERT_TRUE(tabela.open(QIODevice::ReadOnly));
        QStringList linhas = QString::fromLatin1(tabela.readAll()).split(u("\r\n"));
        tabela.close();
        auto endereco = [this](const char *nome) {
            return servico->url(QString::fromUtf8(fiscalteste::caminhoNFe(QString::fromLatin1(nome))));
        };
        // The line goes right after the section's header, so the key belongs to that section. The
        // header must exist: indexOf() gives -1 for an absent one, and the line would land at the
        // top, outside any section.
        linhas.insert(linhas.indexOf(u("[NFCe_PR_H]")) + 1,
                      u("AdministrarCSCNFCe_1.00=") + endereco(operacoesteste::kServicoCSC));
        linhas.insert(linhas.indexOf(u("[NFe_AN_H]")) + 1,
                      u("NFeDistribuicaoDFe_1.01=") + endereco(operacoesteste::kServicoDistribuicao));
        linhas << QString();
        // Each state gets a prefix of its own in the address, /mt or /sp, so the path of a request
        // tells which state's entry was used.
        for (const char *uf : {"MT", "SP"})
            for (const QString &l : fiscalteste::tabelaServicosNFe(
                     servico->url(u("/") + QString::fromLatin1(uf).toLower()), QString::fromLatin1(uf), u("H"),
                     false)) {
                // Stops at the first blank line, so just the first section of the generated table
                // is taken for the state. The break leaves the inner loop and the next state
                // follows.
                if (l.isEmpty())
                    break;
                linhas << l;
            }
        ASSERT_TRUE(tabela.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Joined by the same separator the text was split on, so the untouched sections keep their
        // form.
        tabela.write(linhas.join(u("\r\n")).toLatin1());
        tabela.close();

        servico->rota(fiscalteste::caminhoNFe(QString::fromLatin1(operacoesteste::kServicoCSC)),
                      [this](const fiscalteste::Requisicao &r) {
                          // The request is noted as indOp|raizCNPJ|idCsc, for instance "3|", the
                          // root, "|000002". An element the request doesn't have leaves its place
                          // empty, as in the cases that end in "|".
                          const QString corpo = QString::fromUtf8(r.corpo);
                          pedidosCSC << eventosteste::elemento(corpo, u("indOp")) + u("|") +
                                            eventosteste::elemento(corpo, u("raizCNPJ")) + u("|") +
                                            eventosteste::elemento(corpo, u("idCsc"));
                          // Built when the request arrives, so it uses the cStatCSC of that
                          // moment, and it echoes the operation that was asked for.
                          return fiscalteste::roteiroNFe4(
                              u("CscNFCe"), operacoesteste::retAdmCscNFCe(
                                                cStatCSC, eventosteste::elemento(corpo, u("indOp")),
                                                {{1, u("AAAABBBBCCCCDDDD")}}));
                      });
        // Shared by the three addresses. Since the answer is the same at each, caminhosCadastro is
        // what shows where the request went.
        const auto cadastro = [this](const fiscalteste::Requisicao &r) {
            caminhosCadastro << QString::fromUtf8(r.caminho);
            return fiscalteste::roteiroNFe4(u("CadConsultaCadastro4"),
                                            fiscalteste::retConsCad(cadastroResposta));
        };
        servico->rota(fiscalteste::caminhoNFe(u("NfeConsultaCadastro")), cadastro);
        servico->rota(QByteArray("/mt") + fiscalteste::caminhoNFe(u("NfeConsultaCadastro")), cadastro);
        servico->rota(QByteArray("/sp") + fiscalteste::caminhoNFe(u("NfeConsultaCadastro")), cadastro);
    }

    // Answers the dialogs; the choice form takes the index given.
    void responderServicos(ui::ModalAnswers &respostas)
    {
        // The common dialogs are answered by the base class; what is added here is the choice of
        // operation.
        responder(respostas);
        respostas.add(u("Operação"), [this](QDialog &d) {
            dialogos << u("Operação < ") + QString::number(escolha);
            // A negative index stands for the user cancelling the choice, and comes back before
            // the combo is touched.
            if (escolha < 0)
                return int(ui::mrCancel);
            if (auto *c = d.findChild<QComboBox *>())
                c->setCurrentIndex(escolha);
            return int(ui::mrOk);
        });
    }

    // Puts the given batch on the distribution address and makes one query. The NSU typed is taken
    // from textos, so the caller sets that beforehand.
    void distribuir(bool ultimo, const fiscalteste::DistribuicaoFalsa &d)
    {
        servico->rota(fiscalteste::caminhoNFe(QString::fromLatin1(operacoesteste::kServicoDistribuicao)),
                      fiscalteste::roteiroDistribuicao(d));
        ui::ModalAnswers respostas;
        responder(respostas);
        NFeRADU_DistribuicaoNSU(ultimo);
    }

    // 150 is the code the program takes as success; the test sets 154 to have the service refuse.
    int cStatCSC = 150;
    int escolha = 0;
    QStringList pedidosCSC;
    fiscalteste::RespostaCadastro cadastroResposta;
    QStringList caminhosCadastro;
};

// The first eight digits with the punctuation skipped: "11.444.777/0001-61" gives "11444777". A
// value with fewer digits gives a shorter text, which is why the caller checks the length.
QString raizEmpresa(const QString &cnpj)
{
    QString d;
    for (QChar c : cnpj)
        if (c.isDigit())
            d += c;
    return d.left(8);
}

TEST_F(ServicosNFeTest, AdministersTheCSC)
{
    const QString raiz = raizEmpresa(value(u("SELECT REG_CPF FROM REGISTRO")));
    ASSERT_EQ(raiz.size(), 8);
    // escolha is the index picked in the choice form, textos the answers to the input boxes in
    // order, and fim the start of the last dialog.
    struct Caso
    {
        int escolha;
        QStringList textos;
        QString pedido; // indOp|raizCNPJ|idCsc as the fake received them; empty: nothing sent
        const char *fim;
    };
    // Index 0 sends operation 1, and so on. Index 2 alone asks for two texts, the identifier and
    // the code, and the "2" typed goes out padded to "000002". Cancelling at any of these points
    // must send nothing.
    const Caso casos[] = {
        {0, {}, u("1|") + raiz + u("|"), "Administrar CSC: Administrar CSC da NFC-e"},
        {1, {}, u("2|") + raiz + u("|"), "Administrar CSC: Administrar CSC da NFC-e"},
        {2,
         {u("2"), u("IIIIJJJJKKKKLLLL")},
         u("3|") + raiz + u("|000002"),
         "Administrar CSC: Administrar CSC da NFC-e"},
        {-1, {}, QString(), "Cancelado: Operação cancelada pelo usuário!"},
        {2, {u("<cancelar>")}, QString(), "Cancelado: Operação cancelada pelo usuário!"},
        {2, {u("2"), u("<cancelar>")}, QString(), "Cancelado: Operação cancelada pelo usuário!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.pedido.toStdString() + " " + std::to_string(c.escolha));
        // Both records grow with each use, so they are emptied for the first and last dialog to
        // belong to this case.
        pedidosCSC.clear();
        dialogos.clear();
        escolha = c.escolha;
        textos = c.textos;
        {
            ui::ModalAnswers respostas;
            responderServicos(respostas);
            NFeRADU_AdministrarCSC();
        }
        // Compares the whole list, so a second request would fail the case as surely as a wrong
        // one.
        EXPECT_EQ(pedidosCSC, c.pedido.isEmpty() ? QStringList{} : QStringList{c.pedido});
        ASSERT_FALSE(dialogos.isEmpty());
        EXPECT_TRUE(dialogos.first().startsWith(u("Aviso: Esta função permite consultar")));
        EXPECT_TRUE(dialogos.last().startsWith(u(c.fim))) << dialogos.last().toStdString();
    }
    // The codes are shown to the user who asked for them.
    EXPECT_TRUE(dialogos.size() > 0);

    // No to the first question ends it; a refusal of the service reaches
    // the caller.
    respostaPergunta = 2;
    pedidosCSC.clear();
    {
        ui::ModalAnswers respostas;
        responderServicos(respostas);
        NFeRADU_AdministrarCSC();
    }
    EXPECT_TRUE(pedidosCSC.isEmpty());
    respostaPergunta = 1;
    cStatCSC = 154;
    escolha = 0;
    ui::ModalAnswers respostas;
    responderServicos(respostas);
    // The refusal is raised, not shown and swallowed. The count below proves that the request was
    // sent and that the error is the service's answer.
    EXPECT_THROW(NFeRADU_AdministrarCSC(), std::exception);
    EXPECT_EQ(pedidosCSC.size(), 1);
}

TEST_F(ServicosNFeTest, DownloadsDocumentsByNSUIntoTheArchive)
{
    // The fixture's table may already hold rows, so the checks work on the difference.
    const int antes = value(u("SELECT COUNT(*) FROM XMLS")).toInt();
    fiscalteste::DistribuicaoFalsa d;
    d.ultNSU = u("000000000000004");
    // Four documents, but three are to be archived: the summary of an event, NSU 2, is no note and
    // is passed over. It still counts for the last NSU reported, which is 4.
    d.pacotes = {{u("000000000000001"), u("resNFe_v1.01.xsd"), documentoDist("resNFe.xml"), QString()},
                 {u("000000000000002"), u("resEvento_v1.01.xsd"), documentoDist("resEvento.xml"), QString()},
                 {u("000000000000003"), u("procNFe_v4.00.xsd"), documentoDist("procNFe.xml"), QString()},
                 {u("000000000000004"), u("resNFe_v1.01.xsd"), documentoDist("resNFe.xml"), QString()}};
    textos = {u("000000000000001")};
    distribuir(true, d);
    // The input of the NSU, the question and the result. The size is checked fatally because the
    // first is removed and the next two are indexed.
    ASSERT_EQ(dialogos.size(), 3) << validacaotest::txt(dialogos);
    dialogos.removeFirst(); // the NSU typed
    EXPECT_TRUE(
        dialogos[0].startsWith(u("Consultar XMLs: Deseja que o sistema faça a consulta de notas emitidas "
                                 "contra o seu CNPJ com o NSU 000000000000001?\r")));
    EXPECT_TRUE(
        dialogos[1].startsWith(u("Baixar XML: O sistema importou 3 xmls de notas fiscais emitidas por seus "
                                 "fornecedores!\rO último NSU encontrado foi o  000000000000004, ou seja")))
        << dialogos[1].toStdString();

    EXPECT_EQ(value(u("SELECT COUNT(*) FROM XMLS")).toInt(), antes + 3);
    fbtest::Database db(path);
    // Ordered by an id made of "NSU_" and fifteen digits; thanks to the leading zeros the text
    // order is also the numeric one.
    const QList<QStringList> linhas = db.rows(
        u("SELECT XML_ID, XML_TIPO, XML_OPERA, XML_STATUS, COALESCE(XML_PROTOCOLO, ''), XML_DETALHES, "
          "XML_DATA FROM XMLS WHERE XML_OPERA = 'BAIXAR' ORDER BY XML_ID"));
    ASSERT_EQ(linhas.size(), 3);
    // The first five columns: id, type, operation, status and protocol. COALESCE in the query
    // turns a null protocol into an empty text.
    EXPECT_EQ(linhas[0].mid(0, 5), (QStringList{u("NSU_000000000000001"), u("NF-e"), u("BAIXAR"),
                                                u("RECEBIDA"), u("135260000001234")}));
    // The note number is shown with its nine digits, zeros included. The ampersand in the
    // supplier's name shows that the XML text was decoded before being stored.
    EXPECT_EQ(linhas[0][5],
              u("NSU 000000000000001, NOTA Nº 000004567 DO FORNECEDOR FORNECEDOR & FILHOS COMÉRCIO LTDA"));
    EXPECT_EQ(linhas[1][0], u("NSU_000000000000003"));
    EXPECT_EQ(linhas[1][4], u("135240000012345"));
    EXPECT_TRUE(linhas[1][5].startsWith(u("NSU 000000000000003, NOTA Nº 000001234 DO FORNECEDOR ")));
    EXPECT_EQ(linhas[2][0], u("NSU_000000000000004"));
    // XML_DATA is the day of the download, not a date taken from the document.
    EXPECT_EQ(linhas[0][6], rtl::Date().toString(u("yyyy-MM-dd"))) << "the workstation's date";

    // By one NSU, answered 137: nothing more is shown, nothing archived.
    fiscalteste::DistribuicaoFalsa nenhum;
    // 137 is the answer for nothing found. The two dialogs counted below are the input and the
    // question, so no result follows them.
    nenhum.cStat = 137;
    nenhum.xMotivo = u("Nenhum documento localizado");
    dialogos.clear();
    textos = {u("000000000000009")};
    distribuir(false, nenhum);
    EXPECT_EQ(dialogos.size(), 2) << validacaotest::txt(dialogos);
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM XMLS")).toInt(), antes + 3);

    // An NSU that is no number asks for NSU 0.
    const int pedidos = servico->requisicoes().size();
    dialogos.clear();
    textos = {u("12A")};
    distribuir(false, nenhum);
    EXPECT_EQ(dialogos.size(), 2) << validacaotest::txt(dialogos);
    ASSERT_EQ(servico->requisicoes().size(), pedidos + 1);
    // "12A" is refused as a whole and not read as 12. The query is the one by a single NSU because
    // ultimo is false.
    EXPECT_TRUE(QString::fromUtf8(servico->requisicoes().last().corpo)
                    .contains(u("<consNSU><NSU>000000000000000</NSU></consNSU>")));
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM XMLS")).toInt(), antes + 3);

    // A blank NSU or a no ends before anything.
    dialogos.clear();
    textos = {u("  ")};
    // d still has its four documents, so a query made by mistake would show up as further dialogs.
    distribuir(false, d);
    EXPECT_EQ(dialogos, QStringList{u("Consultar Documentos <   ")});
}

TEST_F(ServicosNFeTest, AsksTheRegistryOfTheStateAndUpdatesTheCustomer)
{
    fiscalteste::EntradaCadastro e;
    e.CNPJ = u("11444777000161");
    e.UF = u("MT");
    e.IE = u("131234567");
    e.cSit = 1;
    // Longer than the column takes: the row below is expected to hold the first 60 characters. The
    // number "1234567" is likewise cut to "12345".
    e.xNome = u("EMPRESA DO MATO GROSSO COMERCIO DE EQUIPAMENTOS DE INFORMATICA LTDA ME");
    e.xFant = u("MATO GROSSO INFORMATICA");
    e.xLgr = u("AVENIDA DO CPA");
    e.nro = u("1234567");
    e.xBairro = u("CENTRO");
    e.xMun = u("CUIABA");
    e.cMun = u("5103403");
    // Seven digits, as when a leading zero has been lost: it is padded to eight and stored as
    // "01.234-567".
    e.CEP = u("1234567");
    cadastroResposta.UF = u("MT");
    cadastroResposta.cUF = 51;
    cadastroResposta.infCad = {e};

    // Makes contact 901 the current row; that is the row the answer is written to.
    BibFiscalAbrirCaso("CON", "CON_CODIGO", 901);
    int resultado = 0;
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        // Arguments go by name and the result comes back in the same map under "Result". The
        // number has its punctuation and the state is in lower case, so both have to be normalised
        // before the query.
        QVariantMap v{{u("CNPJCPF"), u("11.444.777/0001-61")},
                      {u("UF"), u("mt")},
                      {u("PreencherCadastro"), true},
                      {u("MostrarResultado"), true}};
        entrypoints::RunCall(u("NFeRADU_ConsultaCadastro"), v);
        resultado = v.value(u("Result")).toInt();
    }
    EXPECT_EQ(resultado, 1);
    EXPECT_EQ(caminhosCadastro, QStringList{u("/mt/ws/NfeConsultaCadastro.asmx")});
    fbtest::Database db(path);
    // value(0) gives an empty list when there is no such row, so the comparison fails cleanly
    // instead of reading past the end.
    const QStringList linha = db.rows(u("SELECT CON_CPF, CON_NOME, CON_RAZAO, CON_ENDERECO, CON_ENDNUMERO, "
                                        "CON_CIDADE, CON_UF, CON_CEP, "
                                        "CON_RG FROM CONTATOS WHERE CON_CODIGO = 901"))
                                  .value(0);
    // The trade name goes to CON_NOME and the company name to CON_RAZAO, in that order.
    EXPECT_EQ(linha, (QStringList{u("11444777000161"), u("MATO GROSSO INFORMATICA"), e.xNome.left(60),
                                  u("AVENIDA DO CPA"), u("12345"), u("CUIABA"), u("MT"), u("01.234-567"),
                                  u("131234567")}));
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(dialogos[0].startsWith(u("Informação: ")));
    EXPECT_TRUE(dialogos[0].contains(u("\rStatus: Habilitado, sem restrição\rCPF/CNPJ: 11444777000161\r")));

    // A row the customer screen holds in edit takes the answer but is left
    // to the screen to post.
    vxdb::DataSet &con = BibFiscalLinha(dm->CON);
    // Puts the row in edit as the screen would, so the dataset already holds a pending change when
    // the answer arrives.
    con.Edit();
    cadastroResposta.infCad[0].xFant = u("OUTRO NOME");
    EXPECT_EQ(NFeRADU_ConsultaCadastro(u("11444777000161"), u("MT"), true, false), 1);
    EXPECT_EQ(con.State(), vxdb::DataSetState::Edit);
    EXPECT_EQ(con.FieldByName(u("CON_NOME")).AsString(), u("OUTRO NOME"));
    // The new name is in the dataset while the database still has the old one, so the call did not
    // post.
    EXPECT_EQ(value(u("SELECT CON_NOME FROM CONTATOS WHERE CON_CODIGO = 901")), u("MATO GROSSO INFORMATICA"));
    // Drops the values taken from the answer; the queries that follow start from a row that is not
    // in edit.
    con.Cancel();

    // A CPF, no state given: the service of SP, no "Status:" line.
    fiscalteste::EntradaCadastro pessoa;
    pessoa.CPF = u("52998224725");
    pessoa.UF = u("PR");
    // The return value follows the situation: 1 for the company above with cSit 1, 0 here. -1 is
    // kept for an answer without entries, as the last case shows.
    pessoa.cSit = 0;
    pessoa.xNome = u("MARIA DA SILVA");
    pessoa.comEndereco = false;
    cadastroResposta.UF = u("PR");
    cadastroResposta.infCad = {pessoa};
    caminhosCadastro.clear();
    dialogos.clear();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        EXPECT_EQ(NFeRADU_ConsultaCadastro(u("529.982.247-25"), QString(), false, true), 0);
    }
    // The person's own state in the answer is PR, yet the request went to SP: the address is
    // chosen before the answer can tell the state.
    EXPECT_EQ(caminhosCadastro, QStringList{u("/sp/ws/NfeConsultaCadastro.asmx")});
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_FALSE(dialogos[0].contains(u("Status:")));
    EXPECT_TRUE(dialogos[0].contains(u("CPF/CNPJ: 52998224725\rNome ou Razão: MARIA DA SILVA\r")));

    // Nobody: the service's reason as information, -1.
    cadastroResposta.cStat = 259;
    cadastroResposta.xMotivo = u("Rejeicao: CNPJ da consulta nao cadastrado como contribuinte na UF");
    cadastroResposta.infCad.clear();
    // The list of dialogs is compared whole below, so the ones from the previous query have to go.
    dialogos.clear();
    {
        ui::ModalAnswers respostas;
        responder(respostas);
        // Asked to fill in the record as well, but with no entry there is nothing to fill it from;
        // the reason is still shown.
        EXPECT_EQ(NFeRADU_ConsultaCadastro(u("11444777000161"), u("PR"), true, true), -1);
    }
    EXPECT_EQ(dialogos, QStringList{u("Informação: Rejeicao: CNPJ da consulta nao cadastrado como "
                                      "contribuinte na UF\r")});
}

} // namespace
