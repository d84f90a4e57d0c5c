// The remittance dispatch: the proposed name, the save dialog, the layouts
// each bank accepts, the required settings and the remittance number, which
// is kept only when the file is written.
#include "boletofixture.h"
#include "remessateste.h"
#include "vx_boleto_remessa.h"

#include "bancobrb.h"
#include "bancocredisis.h"
#include "bancoteste.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"
#include "platform/db/vxdb.h"
#include "vx_comboradiobox.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_dialog_form.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

#include <chrono>
#include <thread>

namespace {

using boletoteste::BoletoDbTest;

TEST(NomeRemessa, PadroesDoNome)
{
    const struct
    {
        const char *padrao;
        int numero;
        QDate hoje;
        const char *nome;
        const char *filtro;
    } casos[] = {
        {"DDMMYYYYNNNNN.rem", 231, QDate(2015, 5, 10), "1005201500231.rem", "Arquivo de remessa|*.rem"},
        {"[SM]NNN.REM", 7, QDate(2026, 10, 5), "O007.REM", "Arquivo de remessa|*.REM"},
        {"[SM]NNN.REM", 7, QDate(2026, 11, 5), "N007.REM", "Arquivo de remessa|*.REM"},
        {"[SM]NNN.REM", 7, QDate(2026, 12, 5), "D007.REM", "Arquivo de remessa|*.REM"},
        {"X[SM]NNN.REM", 12, QDate(2026, 5, 5), "X5012.REM", "Arquivo de remessa|*.REM"},
        // No ".": no extension, the text filter.
        {"RXNNNN", 7, QDate(2026, 5, 5), "RX0007", "Arquivo de texto|*.txt"},
        // One or two "N" are the date's minutes, always 0.
        {"NN.rem", 7, QDate(2026, 5, 5), "00.rem", "Arquivo de remessa|*.rem"},
        // Thirteen: a twelve-digit number, then one "N" for the date step.
        {"NNNNNNNNNNNNN.rem", 7, QDate(2026, 5, 5), "0000000000070.rem", "Arquivo de remessa|*.rem"},
        // A longer number keeps all its digits; the extension is not formatted.
        {"NNN.dd", 12345, QDate(2026, 5, 5), "12345.dd", "Arquivo de remessa|*.dd"},
        {"", 7, QDate(2026, 5, 5), "", ""},
        {"   ", 7, QDate(2026, 5, 5), "", ""},
    };
    for (const auto &c : casos) {
        const vxboleto::TNomeRemessa r =
            vxboleto::NomeRemessa(QString::fromLatin1(c.padrao), c.numero, c.hoje);
        EXPECT_EQ(r.Nome, c.nome) << c.padrao;
        EXPECT_EQ(r.Filtro, c.filtro) << c.padrao;
    }
}

class RemessaTest : public BoletoDbTest
{
  protected:
    void SetUp() override
    {
        BoletoDbTest::SetUp();
        remessateste::Chamadas() = {};
        arquivo = dir->filePath(QStringLiteral("saida/remessa.rem"));
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
    }
    void TearDown() override
    {
        remessateste::Chamadas() = {};
        BoletoDbTest::TearDown();
    }

    int config(const QString &banco, const QString &layout, const QMap<QString, QVariant> &outras = {})
    {
        QMap<QString, QVariant> c{{QStringLiteral("CFB_CONTA_BANCO"), banco},
                                  {QStringLiteral("CFB_OPT_LAYOUT"), layout},
                                  {QStringLiteral("CFB_FORMATONOMEREMESSA"), QStringLiteral("[SM]NNN.REM")},
                                  {QStringLiteral("CFB_TITULO_ULTIMAREM"), 6}};
        for (auto it = outras.begin(); it != outras.end(); ++it)
            c[it.key()] = it.value();
        return configPadrao(QStringLiteral("REMESSA ") + banco, c);
    }

    int ultimaRemessa(int codigo)
    {
        return valor(QStringLiteral("SELECT CFB_TITULO_ULTIMAREM FROM CONFIGBOLETO WHERE CFB_CODIGO = %1")
                         .arg(codigo))
            .toInt();
    }

    static void umTitulo()
    {
        TVXBolDados &d = BolTitulos[1];
        d.NumeroDocumento = QStringLiteral("1001");
        d.DataDocumento = QDate(2026, 10, 1);
        d.Vencimento = QDate(2026, 10, 30);
        d.Valor = rtl::Currency(150.0);
        d.Pagador.Nome = QStringLiteral("Ana Souza");
        d.Pagador.CPFCNPJ = QStringLiteral("12345678909");
    }

    // Answers the save dialog with `arquivo`, keeping the proposed name and filters.
    void salvarComo(ui::ModalAnswers &respostas)
    {
        respostas.add(QStringLiteral("QFileDialog"), [this](QDialog &d) {
            auto &fd = static_cast<QFileDialog &>(d);
            filtros = fd.nameFilters();
            auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            proposto = edit ? edit->text() : QString();
            fd.setDirectory(QFileInfo(arquivo).absolutePath());
            if (edit)
                edit->setText(arquivo);
            else
                fd.selectFile(arquivo);
            return int(QDialog::Accepted);
        });
    }

    QString arquivo;
    QString proposto;
    QStringList filtros;
    QStringList mensagens;
    rtl::TestClock relogio{QDateTime(QDate(2026, 10, 5), QTime(9, 30))};
};

TEST_F(RemessaTest, GeraOArquivoComONumeroSeguinte)
{
    remessateste::TEscritorTesteNoBanco escritor(QStringLiteral("001"));
    const int codigo = config(QStringLiteral("001"), QStringLiteral("CNAB400"));
    umTitulo();
    ui::ModalAnswers respostas;
    salvarComo(respostas);
    remessateste::ColetarMensagens(respostas, mensagens);

    EXPECT_TRUE(bol_remessa(codigo));
    EXPECT_EQ(proposto, "O007.REM");
    EXPECT_EQ(filtros, QStringList{"Arquivo de remessa (*.REM)"});
    EXPECT_EQ(mensagens, QStringList{"Concluído: Processo concluído!"});
    EXPECT_EQ(remessateste::Chamadas().Remessas400, 1);
    EXPECT_EQ(remessateste::Chamadas().Numero, 7);
    // Written beside the chosen file under a draft name, moved into place.
    EXPECT_EQ(QFileInfo(remessateste::Chamadas().Arquivo).absolutePath(), QFileInfo(arquivo).absolutePath());
    EXPECT_FALSE(QFile::exists(remessateste::Chamadas().Arquivo));
    EXPECT_EQ(QDir(QFileInfo(arquivo).absolutePath()).entryList(QDir::Files), QStringList{"remessa.rem"});
    EXPECT_EQ(ultimaRemessa(codigo), 7);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.size(), 3 * 402);
    // The component was told where the file goes, without accents.
    EXPECT_EQ(BolComponente().NomeArqRemessa, QFileInfo(remessateste::Chamadas().Arquivo).fileName());
    EXPECT_TRUE(BolComponente().RemoveAcentosArqRemessa);
    EXPECT_EQ(BolComponente().LayoutRemessa, c400);

    // CNAB 240 through the same writer, the next number.
    exec(QStringLiteral("UPDATE CONFIGBOLETO SET CFB_OPT_LAYOUT = 'CNAB240' WHERE CFB_CODIGO = %1")
             .arg(codigo));
    EXPECT_TRUE(bol_remessa(codigo));
    EXPECT_EQ(proposto, "O008.REM");
    EXPECT_EQ(remessateste::Chamadas().Remessas240, 1);
    EXPECT_EQ(remessateste::Chamadas().Numero, 8);
    EXPECT_EQ(BolComponente().LayoutRemessa, c240);
    EXPECT_EQ(ultimaRemessa(codigo), 8);
}

TEST_F(RemessaTest, SemPadraoODialogoNaoPropoeNomeNemFiltro)
{
    remessateste::TEscritorTesteNoBanco escritor(QStringLiteral("001"));
    const int codigo = config(QStringLiteral("001"), QStringLiteral("CNAB400"),
                              {{QStringLiteral("CFB_FORMATONOMEREMESSA"), QVariant()}});
    ui::ModalAnswers respostas;
    salvarComo(respostas);
    remessateste::ColetarMensagens(respostas, mensagens);
    EXPECT_TRUE(bol_remessa(codigo));
    EXPECT_EQ(proposto, "");
    EXPECT_EQ(filtros.size(), 1);
    EXPECT_FALSE(filtros.value(0).contains(QStringLiteral("remessa")));
}

TEST_F(RemessaTest, CancelarODialogoNaoGastaONumero)
{
    remessateste::TEscritorTesteNoBanco escritor(QStringLiteral("001"));
    const int codigo = config(QStringLiteral("001"), QStringLiteral("CNAB400"));
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("QFileDialog"), int(QDialog::Rejected));
    remessateste::ColetarMensagens(respostas, mensagens);
    EXPECT_FALSE(bol_remessa(codigo));
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_EQ(remessateste::Chamadas().CamposObrigatorios, 0);
    EXPECT_EQ(ultimaRemessa(codigo), 6);
}

TEST_F(RemessaTest, BancosELayoutsRecusados)
{
    const QString generico400 = "Erro: Formato CNAB 400 não configurado no sistema para este banco, tente "
                                "utilizar o formato CNAB 240!";
    const QString generico240 = "Erro: Formato CNAB 240 não configurado no sistema para este banco, tente "
                                "utilizar o formato CNAB 400!";
    const struct
    {
        const char *banco;
        const char *layout;
        QString mensagem;
    } casos[] = {
        {"104", "CNAB400", generico400},
        {"777", "CNAB400", generico400},
        {"237", "CNAB240", generico240},
        {"070", "CNAB240", generico240},
        {"399", "CNAB240", generico240},
        {"320", "CNAB240",
         "Erro: O BICBANCO / CCB Banco não suporta formato CNAB 240, tente utilizar o formato CNAB 400!"},
        {"004", "CNAB240",
         "Erro: O BANCO DO NORDESTE não suporta formato CNAB 240, tente utilizar o formato CNAB 400!"},
        {"422", "CNAB240",
         "Erro: O BANCO SAFRA não suporta formato CNAB 240, tente utilizar o formato CNAB 400!"},
    };
    for (const auto &c : casos) {
        const QString banco = QString::fromLatin1(c.banco);
        remessateste::TEscritorTesteNoBanco escritor(banco);
        const int codigo = config(banco, QString::fromLatin1(c.layout));
        mensagens.clear();
        ui::ModalAnswers respostas;
        salvarComo(respostas);
        remessateste::ColetarMensagens(respostas, mensagens);
        // The abort ends the whole command: no second message.
        EXPECT_THROW(bol_remessa(codigo), rtl::EAbort) << c.banco;
        EXPECT_EQ(mensagens, QStringList{c.mensagem}) << c.banco;
        EXPECT_EQ(remessateste::Chamadas().CamposObrigatorios, 0) << c.banco;
        EXPECT_EQ(ultimaRemessa(codigo), 6) << c.banco;
        EXPECT_FALSE(QFile::exists(arquivo)) << c.banco;
    }
}

TEST_F(RemessaTest, BancoSemEscritorDoLayoutAbortaSemGastarONumero)
{
    // A unit registered without the layout's writer (or not built yet).
    static constexpr TVXBolEscritorRemessa so400{"001", [] { return true; }, [](const QString &, int) {},
                                                 nullptr};
    vxboleto::setEscritorRemessa(QStringLiteral("001"), &so400);
    const int codigo = config(QStringLiteral("001"), QStringLiteral("CNAB240"));
    ui::ModalAnswers respostas;
    salvarComo(respostas);
    remessateste::ColetarMensagens(respostas, mensagens);
    EXPECT_THROW(bol_remessa(codigo), rtl::EAbort);
    vxboleto::setEscritorRemessa(QStringLiteral("001"), nullptr);
    EXPECT_EQ(mensagens, QStringList{"Erro: A remessa do banco 001 ainda não está disponível nesta versão!"});
    EXPECT_EQ(ultimaRemessa(codigo), 6);
    EXPECT_FALSE(QFile::exists(arquivo));
}

TEST_F(RemessaTest, LayoutDesconhecidoDaErroDepoisDoDialogo)
{
    remessateste::TEscritorTesteNoBanco escritor(QStringLiteral("001"));
    const int codigo = config(QStringLiteral("001"), QStringLiteral("CNAB500"));
    ui::ModalAnswers respostas;
    salvarComo(respostas);
    remessateste::ColetarMensagens(respostas, mensagens);
    EXPECT_FALSE(bol_remessa(codigo));
    EXPECT_EQ(mensagens, QStringList{"Erro: Erro ao gerar arquivo de remessa!"});
    EXPECT_EQ(ultimaRemessa(codigo), 6);
}

TEST_F(RemessaTest, ConfiguracaoFaltandoMostraAMensagemDoBancoEDepoisOErro)
{
    remessateste::TEscritorTesteNoBanco escritor(QStringLiteral("341"));
    const int codigo = config(QStringLiteral("341"), QStringLiteral("CNAB240"),
                              {{QStringLiteral("CFB_CONTA_CONVENIO"), QStringLiteral("  ")}});
    umTitulo();
    ui::ModalAnswers respostas;
    salvarComo(respostas);
    remessateste::ColetarMensagens(respostas, mensagens);
    EXPECT_FALSE(bol_remessa(codigo));
    EXPECT_EQ(mensagens, (QStringList{"Erro: Preencha o Convênio nas configurações!",
                                      "Erro: Erro ao gerar arquivo de remessa!"}));
    EXPECT_EQ(remessateste::Chamadas().Remessas240, 0);
    EXPECT_EQ(ultimaRemessa(codigo), 6);
    EXPECT_FALSE(QFile::exists(arquivo));

    // A bank without a check of its own passes.
    BolConfig.Conta.Banco = QStringLiteral("097");
    EXPECT_TRUE(TestaCamposObrigatorios());
}

TEST_F(RemessaTest, EscritaAbortadaNaoDeixaArquivoENemGastaONumero)
{
    remessateste::TEscritorTesteNoBanco escritor(QStringLiteral("001"));
    const int codigo = config(QStringLiteral("001"), QStringLiteral("CNAB400"));
    umTitulo();
    ui::ModalAnswers respostas;
    salvarComo(respostas);
    remessateste::ColetarMensagens(respostas, mensagens);

    remessateste::Chamadas().RecusarNoSlot = 1;
    EXPECT_THROW(bol_remessa(codigo), rtl::EAbort);
    EXPECT_EQ(mensagens, QStringList{"Erro: Nosso número inválido no título 1!"});
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(ultimaRemessa(codigo), 6);

    remessateste::Chamadas().RecusarNoSlot = 0;
    remessateste::Chamadas().LancarNoSlot = 1;
    EXPECT_THROW(bol_remessa(codigo), rtl::Exception);
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(ultimaRemessa(codigo), 6);
    EXPECT_EQ(QDir(QFileInfo(arquivo).absolutePath()).entryList(QDir::Files), QStringList());

    // A file that cannot be written raises, and the number stays too.
    remessateste::Chamadas().LancarNoSlot = 0;
    mensagens.clear();
    BolConfig.Conta.Banco = QStringLiteral("001");
    EXPECT_THROW(GeraRemessa400(dir->filePath(QStringLiteral("nao/existe/r.rem")), codigo), rtl::Exception);
    EXPECT_EQ(ultimaRemessa(codigo), 6);

    // And the next run that succeeds draws 7.
    EXPECT_TRUE(bol_remessa(codigo));
    EXPECT_EQ(remessateste::Chamadas().Numero, 7);
    EXPECT_EQ(ultimaRemessa(codigo), 7);
}

TEST_F(RemessaTest, OArquivoSoApareceDepoisQueONumeroFoiGravado)
{
    remessateste::TEscritorTesteNoBanco escritor(QStringLiteral("001"));
    const int codigo = config(QStringLiteral("001"), QStringLiteral("CNAB400"));
    umTitulo();
    bol_lerconfig(codigo);
    const QString pasta = QFileInfo(arquivo).absolutePath();
    {
        // The run joins a change that is then undone: its number is not kept,
        // so no file may carry it.
        vxdb::UnitOfWork fora(*VXDBManager()->Transaction);
        EXPECT_TRUE(GeraRemessa400(arquivo, codigo));
        EXPECT_EQ(remessateste::Chamadas().Numero, 7);
        EXPECT_FALSE(QFile::exists(arquivo)) << "not before the number is committed";
    }
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(ultimaRemessa(codigo), 6);

    // Committed, the file is in place under its name, and alone.
    {
        vxdb::UnitOfWork fora(*VXDBManager()->Transaction);
        EXPECT_TRUE(GeraRemessa400(arquivo, codigo));
        fora.CommitRetaining();
    }
    EXPECT_EQ(ultimaRemessa(codigo), 7);
    ASSERT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(QFileInfo(arquivo).size(), 3 * 402);
    QStringList restos = QDir(pasta).entryList(QDir::Files);
    restos.removeAll(QStringLiteral("remessa.rem"));
    // The draft of the undone run stays beside it (an outer change that is
    // undone cannot tell this run); it never carries the bank's name.
    restos.removeIf([](const QString &n) { return n.startsWith(QLatin1Char('~')); });
    EXPECT_TRUE(restos.isEmpty()) << restos.join(' ').toStdString();
}

TEST_F(RemessaTest, BancosDoComponente)
{
    // 097 in both layouts and 070 in CNAB 400 are written by the component,
    // with the bank's own layout, from its title list to the chosen file:
    // every record of its layout's length (BRB's header has 39 positions).
    const struct
    {
        const char *banco;
        const char *layout;
        void (*preparar)(TRADuBoleto &);
        int header;
        int registro;
        int registros;
        const char *inicio;
    } casos[] = {{"097", "CNAB400", &teste::PrepararCredisis, 400, 400, 4, "01REMESSA01COBRANCA"},
                 {"097", "CNAB240", &teste::PrepararCredisis, 240, 240, 7, "09700000"},
                 {"070", "CNAB400", &teste::PrepararBRB, 39, 400, 3, "DCB001075123456789"}};
    for (const auto &c : casos) {
        TRADuBoleto &componente = BolComponente();
        c.preparar(componente);
        componente.ListadeBoletos().Clear();
        teste::NovoTitulo(componente, QStringLiteral("123"), QDate(2026, 11, 10), rtl::Currency(10.0))
            .setCarteira(QStringLiteral("17"));
        const int codigo = config(QString::fromLatin1(c.banco), QString::fromLatin1(c.layout));
        QFile::remove(arquivo);
        mensagens.clear();
        ui::ModalAnswers respostas;
        salvarComo(respostas);
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_TRUE(bol_remessa(codigo)) << c.banco << c.layout;
        EXPECT_EQ(mensagens, QStringList{"Concluído: Processo concluído!"});
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.banco << c.layout;
        QList<QByteArray> linhas = f.readAll().split('\n');
        ASSERT_EQ(linhas.takeLast(), QByteArray()) << c.banco << c.layout;
        ASSERT_EQ(linhas.size(), c.registros) << c.banco << c.layout;
        EXPECT_TRUE(linhas[0].startsWith(c.inicio)) << linhas[0].constData();
        for (int i = 0; i < linhas.size(); ++i) {
            EXPECT_TRUE(linhas[i].endsWith('\r')) << c.banco << c.layout << " " << i;
            EXPECT_EQ(linhas[i].size() - 1, i == 0 ? c.header : c.registro) << c.banco << c.layout << " " << i;
        }
        EXPECT_EQ(ultimaRemessa(codigo), 7);
        EXPECT_EQ(remessateste::Chamadas().Remessas400 + remessateste::Chamadas().Remessas240, 0);
    }
    BolComponente().ListadeBoletos().Clear();
    teste::PrepararBoleto(BolComponente());
}

TEST_F(RemessaTest, DuasConexoesRecebemNumerosDiferentes)
{
    remessateste::TEscritorTesteNoBanco escritor(QStringLiteral("001"));
    const int codigo =
        config(QStringLiteral("001"), QStringLiteral("CNAB400"), {{"CFB_TITULO_ULTIMAREM", 10}});
    bol_lerconfig(codigo);
    umTitulo();

    // The other workstation draws 11 and holds its run open; ours waits on
    // the row and, when the other commits, draws 12.
    fbtest::Database outra(path);
    auto transacao = std::make_unique<fbtest::Transaction>(outra, true);
    const auto linhas = transacao->rows(
        QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN UPDATE CONFIGBOLETO SET "
                       "CFB_TITULO_ULTIMAREM = COALESCE(CFB_TITULO_ULTIMAREM, 0) + 1 WHERE CFB_CODIGO = %1 "
                       "RETURNING CFB_TITULO_ULTIMAREM INTO :N; SUSPEND; END")
            .arg(codigo));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0][0], "11");
    std::thread confirma([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        transacao->commit();
    });
    const bool gerado = GeraRemessa400(arquivo, codigo);
    confirma.join();
    EXPECT_TRUE(gerado);
    EXPECT_EQ(remessateste::Chamadas().Numero, 12);
    EXPECT_EQ(ultimaRemessa(codigo), 12);
}

// ---- drafts a run left behind -------------------------------------------------------------

// A run that ended between the commit of its number and the rename of its
// file leaves only the draft beside the chosen file. The next remittance of
// that bank names it.
class RascunhoTest : public RemessaTest
{
  protected:
    QDir pasta() const { return QFileInfo(arquivo).absoluteDir(); }

    static QByteArray conteudo(const QString &caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The file the bank's own writer gives for remittance `numero`, left in
    // the folder under the draft name `nome`; its bytes.
    QByteArray rascunho(const QString &banco, const QString &layout, int numero, const QString &nome)
    {
        remessateste::PrepararBanco(banco, layout);
        remessateste::SlotsDosTitulosFixos();
        const TVXBolEscritorRemessa *escritor = EscritorRemessa(banco);
        const QString caminho = pasta().filePath(nome);
        if (layout == QLatin1String("CNAB240"))
            escritor->GeraRemessa240(caminho, numero);
        else
            escritor->GeraRemessa400(caminho, numero);
        BolTitulos.Clear();
        return conteudo(caminho);
    }

    void limparPasta()
    {
        for (const QString &n : pasta().entryList(QDir::Files))
            QFile::remove(pasta().filePath(n));
        perguntas.clear();
        comLista.clear();
        mensagens.clear();
    }

    // Answers each draft question: keeps its text and whether it offered the
    // choice list, picks `escolha` there (empty: nothing) and ends with
    // `resultado` (1 "SIM", 2 "NÃO").
    void responder(ui::ModalAnswers &respostas, const QString &escolha, int resultado)
    {
        respostas.add(QStringLiteral("Remessa não concluída"), [this, escolha, resultado](QDialog &d) {
            auto &f = static_cast<TFrmDialog &>(d);
            perguntas << f.LblMens->text();
            comLista << f.PnLista->isVisible();
            if (!escolha.isEmpty())
                f.CbLista->setCurrentIndex(int(MsgListaValores.indexOf(escolha)));
            return resultado;
        });
    }

    QStringList perguntas;
    QList<bool> comLista;
};

TEST_F(RascunhoTest, RemessaGravadaSemArquivoEConcluidaDescartadaOuMantida)
{
    const struct
    {
        const char *layout;
        const char *rascunho;
        const char *escolha;
        int resposta;
        bool destinoExiste; // a file of the draft's name is already there
        bool concluida;
        bool ficou;
    } casos[] = {
        {"CNAB400", "~O007.REM.tmp", "CONCLUIR", 1, false, true, false},
        {"CNAB240", "~O007.REM~1.tmp", "CONCLUIR", 1, false, true, false},
        // The earlier drafts lost the extension: the pattern's is put back.
        {"CNAB400", "~O007.tmp", "CONCLUIR", 1, false, true, false},
        {"CNAB240", "~O007.REM.tmp", "DESCARTAR", 1, false, false, false},
        {"CNAB400", "~O007.REM.tmp", "", 2, false, false, true},
        // Replacing a file needs the choice: "SIM" alone leaves both.
        {"CNAB400", "~O007.REM.tmp", "", 1, true, false, true},
        {"CNAB400", "~O007.REM.tmp", "CONCLUIR", 1, true, true, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.rascunho) + " " + c.layout + " " + c.escolha);
        limparPasta();
        const QString layout = QString::fromLatin1(c.layout);
        // The number 7 of the draft was committed.
        const int codigo =
            config(QStringLiteral("001"), layout, {{QStringLiteral("CFB_TITULO_ULTIMAREM"), 7}});
        const QByteArray bytes = rascunho(QStringLiteral("001"), layout, 7, QString::fromLatin1(c.rascunho));
        // Another bank's draft in the same folder is not this bank's business.
        const QByteArray outro =
            rascunho(QStringLiteral("237"), QStringLiteral("CNAB400"), 3, QStringLiteral("~O003.REM.tmp"));
        const QString destino = pasta().filePath(QStringLiteral("O007.REM"));
        if (c.destinoExiste) {
            QFile f(destino);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }

        remessateste::TEscritorTesteNoBanco escritor(QStringLiteral("001"));
        umTitulo();
        ui::ModalAnswers respostas;
        salvarComo(respostas);
        remessateste::ColetarMensagens(respostas, mensagens);
        responder(respostas, QString::fromLatin1(c.escolha), c.resposta);
        EXPECT_TRUE(bol_remessa(codigo));

        ASSERT_EQ(perguntas.size(), 1);
        EXPECT_EQ(comLista, QList<bool>{true});
        const QString rascunhoNativo =
            QDir::toNativeSeparators(pasta().filePath(QString::fromLatin1(c.rascunho)));
        EXPECT_TRUE(perguntas[0].startsWith(
            QStringLiteral("O arquivo %1 é de uma remessa do banco 001 que não foi concluída.\n"
                           "A remessa número 7 já foi registrada no sistema, mas o banco só a recebe com o "
                           "arquivo gravado como O007.REM.\n")
                .arg(rascunhoNativo)))
            << perguntas[0].toStdString();
        EXPECT_EQ(perguntas[0].contains(QStringLiteral("já existe um arquivo O007.REM")), c.destinoExiste);

        EXPECT_EQ(QFile::exists(pasta().filePath(QString::fromLatin1(c.rascunho))), c.ficou);
        if (c.concluida)
            EXPECT_EQ(conteudo(destino), bytes);
        else if (c.destinoExiste)
            EXPECT_EQ(conteudo(destino), "anterior");
        else
            EXPECT_FALSE(QFile::exists(destino));
        EXPECT_EQ(conteudo(pasta().filePath(QStringLiteral("~O003.REM.tmp"))), outro);

        // Then the new remittance, under the next number; its draft keeps the whole name.
        EXPECT_EQ(mensagens, QStringList{"Concluído: Processo concluído!"});
        EXPECT_EQ(remessateste::Chamadas().Numero, 8);
        EXPECT_EQ(QFileInfo(remessateste::Chamadas().Arquivo).fileName(), "~remessa.rem.tmp");
        EXPECT_EQ(ultimaRemessa(codigo), 8);
        EXPECT_TRUE(QFile::exists(arquivo));
    }
}

TEST_F(RascunhoTest, NumeroQueNaoFoiGravadoSoPodeSerDescartado)
{
    const struct
    {
        const char *banco;
        const char *layout;
        int numero;
        int ultima;
        int resposta;
    } casos[] = {
        {"001", "CNAB400", 7, 6, 1},
        {"001", "CNAB240", 7, 6, 2},
        {"422", "CNAB400", 501, 500, 1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.banco) + " " + c.layout + " " + std::to_string(c.resposta));
        limparPasta();
        const QString banco = QString::fromLatin1(c.banco);
        const QString layout = QString::fromLatin1(c.layout);
        const int codigo = config(banco, layout, {{QStringLiteral("CFB_TITULO_ULTIMAREM"), c.ultima}});
        const QString nome = QStringLiteral("~O%1.REM.tmp").arg(c.numero, 3, 10, QLatin1Char('0'));
        const QByteArray bytes = rascunho(banco, layout, c.numero, nome);

        remessateste::TEscritorTesteNoBanco escritor(banco);
        umTitulo();
        ui::ModalAnswers respostas;
        salvarComo(respostas);
        remessateste::ColetarMensagens(respostas, mensagens);
        responder(respostas, QString(), c.resposta);
        EXPECT_TRUE(bol_remessa(codigo));

        ASSERT_EQ(perguntas.size(), 1);
        EXPECT_EQ(comLista, QList<bool>{false}) << "no finishing offered";
        EXPECT_EQ(
            perguntas[0],
            QStringLiteral("O arquivo %1 é de uma remessa do banco %2 que não foi concluída.\n"
                           "O número %3 desta remessa não chegou a ser registrado no sistema: o arquivo "
                           "não é uma remessa e não pode ser enviado ao banco, apenas descartado.\n"
                           "Deseja descartar o arquivo agora?\n"
                           "Caso clique em NÃO o arquivo ficará como está.")
                .arg(QDir::toNativeSeparators(pasta().filePath(nome)), banco)
                .arg(c.numero));
        if (c.resposta == 1)
            EXPECT_FALSE(QFile::exists(pasta().filePath(nome)));
        else
            EXPECT_EQ(conteudo(pasta().filePath(nome)), bytes);
        // The run goes on and draws that number itself.
        EXPECT_EQ(remessateste::Chamadas().Numero, c.ultima + 1);
        EXPECT_EQ(ultimaRemessa(codigo), c.ultima + 1);
    }
}

TEST_F(RascunhoTest, ConcluidaComONomeDaNovaRemessaParaARodada)
{
    // The draft was to be the very file chosen now: once finished, the new
    // run must not write over it.
    const int codigo = config(QStringLiteral("001"), QStringLiteral("CNAB400"),
                              {{QStringLiteral("CFB_TITULO_ULTIMAREM"), 7}});
    const QByteArray bytes =
        rascunho(QStringLiteral("001"), QStringLiteral("CNAB400"), 7, QStringLiteral("~remessa.rem.tmp"));
    remessateste::TEscritorTesteNoBanco escritor(QStringLiteral("001"));
    umTitulo();
    ui::ModalAnswers respostas;
    salvarComo(respostas);
    remessateste::ColetarMensagens(respostas, mensagens);
    responder(respostas, QStringLiteral("CONCLUIR"), 1);
    EXPECT_FALSE(bol_remessa(codigo));
    EXPECT_EQ(conteudo(arquivo), bytes);
    EXPECT_EQ(mensagens,
              QStringList{"Aviso: A remessa concluída foi gravada como " + QDir::toNativeSeparators(arquivo) +
                          ", o nome escolhido para a nova remessa.\nGere a nova remessa com outro nome."});
    EXPECT_EQ(remessateste::Chamadas().Remessas400, 0);
    EXPECT_EQ(ultimaRemessa(codigo), 7);
}

} // namespace
