// The remittance dispatch: the proposed name, the save dialog, the layouts
// each bank accepts, the required settings and the remittance number, which
// is stored before the file is written.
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
#include "vx_database.h"
#include "vx_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include <chrono>
#include <thread>

namespace {

using boletoteste::BoletoDbTest;

// Each row gives a pattern, a number, a date and the name and filter expected from them. Row one
// splits into the date 10 May 2015 as 10052015 and five "N", which pad 231 to 00231. A pattern of
// blanks counts as no pattern, and then both the name and the filter come back empty.
TEST(NomeRemessa, PadroesDoNome)
{
    // "[SM]" is the month in one character: May gives 5, while October, November and December,
    // which need two digits, give O, N and D. So "X[SM]NNN.REM" with number 12 in May becomes X, 5
    // and 012.
    const struct
    {
        const char *padrao;
        int numero;
        QDate hoje;
        const char *nome;
        // The label and the mask are parted by "|". The mask repeats the pattern's extension in
        // its own letter case, so ".rem" and ".REM" give different filters.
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
        // The pattern is printed on failure, since several rows share the same number or date.
        EXPECT_EQ(r.Nome, c.nome) << c.padrao;
        EXPECT_EQ(r.Filtro, c.filtro) << c.padrao;
    }
}

// Fixture for runs of bol_remessa against a test database. A test stores a configuration,
// registers the answers to the dialogs, runs the command, and then compares three things: the
// messages shown, the calls recorded by the test writer, and the number left in CONFIGBOLETO.
class RemessaTest : public BoletoDbTest
{
  protected:
    // The base has to be set up first, because the output path is built from its directory. The
    // record of writer calls is shared between tests, so it starts blank here.
    void SetUp() override
    {
        BoletoDbTest::SetUp();
        remessateste::Chamadas() = {};
        arquivo = dir->filePath(QStringLiteral("saida/remessa.rem"));
        // The folder must exist before a run can create the file in it. The file itself is not
        // created, so a test can take its presence as proof that something was written.
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
    }
    void TearDown() override
    {
        remessateste::Chamadas() = {};
        BoletoDbTest::TearDown();
    }

    // Stores a configuration that is ready to dispatch and returns its code. Entries in `outras`
    // replace the defaults key by key, and a null QVariant replaces one too, which is how a test
    // gets a configuration without a name pattern. The last number defaults to 6, so the first run
    // draws 7.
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

    // Reads the number back from the table and not from BolConfig, so a test sees what was really
    // stored. A null column reads as 0.
    int ultimaRemessa(int codigo)
    {
        return valor(QStringLiteral("SELECT CFB_TITULO_ULTIMAREM FROM CONFIGBOLETO WHERE CFB_CODIGO = %1")
                         .arg(codigo))
            .toInt();
    }

    static void umTitulo()
    {
        // Slots are counted from 1. The tests that make the writer fail name this same slot, so
        // moving the title would leave them without their failure.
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
        // The handler captures `this`, so the answers must not outlive the fixture; the tests keep
        // them as locals. It stays registered after the first dialog, so a second run in the same
        // test is answered as well and refreshes `proposto` and `filtros`.
        respostas.add(QStringLiteral("QFileDialog"), [this](QDialog &d) {
            auto &fd = static_cast<QFileDialog &>(d);
            filtros = fd.nameFilters();
            // This is the name field inside Qt's own file dialog. A dialog without that child
            // yields null, and then the proposed name reads as empty and the file is picked with
            // selectFile.
            auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // The name has to be read before the field is overwritten below, otherwise the test
            // would see its own path as the proposal.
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
    // Messages are added as "title: text" in the order shown. The list is not emptied between
    // runs, so a test that makes several runs clears it before it compares again.
    QStringList mensagens;
    // The clock stands still on 5 October 2026, which is why the names proposed below begin with
    // O. Another month would change them.
    rtl::TestClock relogio{QDateTime(QDate(2026, 10, 5), QTime(9, 30))};
};

// Runs the whole command twice, once per layout, on one configuration whose last number is 6. The
// first run must draw 7 and the second 8, with the proposed name, the writer and the table
// agreeing on the number.
TEST_F(RemessaTest, GeraOArquivoComONumeroSeguinte)
{
    remessateste::TEscritorTesteNoBanco escritor(QStringLiteral("001"));
    const int codigo = config(QStringLiteral("001"), QStringLiteral("CNAB400"));
    umTitulo();
    ui::ModalAnswers respostas;
    salvarComo(respostas);
    remessateste::ColetarMensagens(respostas, mensagens);

    EXPECT_TRUE(bol_remessa(codigo));
    // The stored 6 plus 1 is 7, "NNN" pads it to 007 and October adds the O. The proposal already
    // shows the next number although nothing has been stored at that point.
    EXPECT_EQ(proposto, "O007.REM");
    EXPECT_EQ(filtros, QStringList{"Arquivo de remessa (*.REM)"});
    EXPECT_EQ(mensagens, QStringList{"Concluído: Processo concluído!"});
    EXPECT_EQ(remessateste::Chamadas().Remessas400, 1);
    EXPECT_EQ(remessateste::Chamadas().Numero, 7);
    // Written straight to the chosen file.
    EXPECT_EQ(remessateste::Chamadas().Arquivo, arquivo);
    // The listing must hold the chosen file alone, so a temporary file left beside it would fail
    // here.
    EXPECT_EQ(QDir(QFileInfo(arquivo).absolutePath()).entryList(QDir::Files), QStringList{"remessa.rem"});
    EXPECT_EQ(ultimaRemessa(codigo), 7);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Three records for the one title, each 400 positions plus a line end of two: 3 * 402 = 1206
    // bytes.
    EXPECT_EQ(f.size(), 3 * 402);
    // The component was told where the file goes, without accents.
    EXPECT_EQ(BolComponente().NomeArqRemessa, "remessa.rem");
    EXPECT_EQ(BolComponente().DirArqRemessa, QFileInfo(arquivo).absolutePath());
    EXPECT_TRUE(BolComponente().RemoveAcentosArqRemessa);
    EXPECT_EQ(BolComponente().LayoutRemessa, c400);

    // CNAB 240 through the same writer, the next number.
    exec(QStringLiteral("UPDATE CONFIGBOLETO SET CFB_OPT_LAYOUT = 'CNAB240' WHERE CFB_CODIGO = %1")
             .arg(codigo));
    // The layout was changed in the table alone, so this passes only because the command reads the
    // configuration anew on each run. The number 7 stored by the first run is picked up in the
    // same way.
    EXPECT_TRUE(bol_remessa(codigo));
    EXPECT_EQ(proposto, "O008.REM");
    EXPECT_EQ(remessateste::Chamadas().Remessas240, 1);
    EXPECT_EQ(remessateste::Chamadas().Numero, 8);
    EXPECT_EQ(BolComponente().LayoutRemessa, c240);
    EXPECT_EQ(ultimaRemessa(codigo), 8);
}

// A null pattern must not stop the run: the dialog opens with an empty name, and the file goes
// where the user says.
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
    // One filter remains even though none was proposed. Its wording is not pinned down, only that
    // it is not the remittance filter.
    EXPECT_EQ(filtros.size(), 1);
    EXPECT_FALSE(filtros.value(0).contains(QStringLiteral("remessa")));
}

// Cancelling is a quiet end: false, no message and no exception. The required settings have not
// been checked by then and the stored number is still 6, so both steps must stay behind the
// dialog.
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
    // Banks 104 and 777 are refused in CNAB 400, the others in CNAB 240. Three of them, 320, 004
    // and 422, have a message with the bank's name instead of the general one.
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
        // A writer is in place for the refused bank as well, so the refusal has to come from the
        // dispatch's own rules and not from a writer that was not found.
        remessateste::TEscritorTesteNoBanco escritor(banco);
        const int codigo = config(banco, QString::fromLatin1(c.layout));
        // The list belongs to the fixture and still holds the previous bank's message.
        mensagens.clear();
        ui::ModalAnswers respostas;
        salvarComo(respostas);
        remessateste::ColetarMensagens(respostas, mensagens);
        // The abort ends the whole command: no second message.
        EXPECT_THROW(bol_remessa(codigo), rtl::EAbort) << c.banco;
        EXPECT_EQ(mensagens, QStringList{c.mensagem}) << c.banco;
        // The refusal comes before the required settings are checked and before a number is drawn,
        // so an unsupported layout costs nothing.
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
    // The record is registered by address, and being static it stays valid for as long as the
    // registry may use it. Its CNAB 240 entry is null, which is the case under test, while the
    // CNAB 400 one is present.
    vxboleto::setEscritorRemessa(QStringLiteral("001"), &so400);
    const int codigo = config(QStringLiteral("001"), QStringLiteral("CNAB240"));
    ui::ModalAnswers respostas;
    salvarComo(respostas);
    remessateste::ColetarMensagens(respostas, mensagens);
    // The check does not end the test when it fails, so the line that takes the registration out
    // again is still reached.
    EXPECT_THROW(bol_remessa(codigo), rtl::EAbort);
    vxboleto::setEscritorRemessa(QStringLiteral("001"), nullptr);
    EXPECT_EQ(mensagens, QStringList{"Erro: A remessa do banco 001 ainda não está disponível nesta versão!"});
    EXPECT_EQ(ultimaRemessa(codigo), 6);
    EXPECT_FALSE(QFile::exists(arquivo));
}

// An unknown layout ends differently from a refused one: the general error is shown and the
// command returns false instead of raising EAbort. The number stays at 6.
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

// A setting of blanks counts as missing. The check shows which field to fill in, the command then
// adds its general error and returns false, and neither the writer nor the number is touched.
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

// Starting from 6, three runs fail in different ways and still use up 7, 8 and 9, so the next good
// one gets 10. A number once drawn is not handed out again, even though this leaves gaps.
TEST_F(RemessaTest, EscritaQueFalhaDeixaONumeroGasto)
{
    remessateste::TEscritorTesteNoBanco escritor(QStringLiteral("001"));
    const int codigo = config(QStringLiteral("001"), QStringLiteral("CNAB400"));
    umTitulo();
    ui::ModalAnswers respostas;
    salvarComo(respostas);
    remessateste::ColetarMensagens(respostas, mensagens);

    // The number is stored before the writer runs and stays drawn when the
    // writer refuses (abort) or raises.
    remessateste::Chamadas().RecusarNoSlot = 1;
    EXPECT_THROW(bol_remessa(codigo), rtl::EAbort);
    // The one message comes from the writer. EAbort then ends the command without the general
    // error on top of it.
    EXPECT_EQ(mensagens, QStringList{"Erro: Nosso número inválido no título 1!"});
    EXPECT_EQ(remessateste::Chamadas().Numero, 7);
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(ultimaRemessa(codigo), 7);

    // The refusal is switched off before the exception is switched on, so this run can fail for
    // one reason only.
    remessateste::Chamadas().RecusarNoSlot = 0;
    remessateste::Chamadas().LancarNoSlot = 1;
    EXPECT_THROW(bol_remessa(codigo), rtl::Exception);
    EXPECT_EQ(remessateste::Chamadas().Numero, 8);
    EXPECT_EQ(ultimaRemessa(codigo), 8);

    // A file that cannot be written raises, and its number is spent too.
    remessateste::Chamadas().LancarNoSlot = 0;
    mensagens.clear();
    // GeraRemessa400 is called directly, without the dialog and without the step that loads the
    // configuration. It works on what BolConfig holds, so the bank is set there by hand.
    BolConfig.Conta.Banco = QStringLiteral("001");
    // The folder of this path does not exist, so opening the file fails. By then the number has
    // been stored, and 8 becomes 9.
    EXPECT_THROW(GeraRemessa400(dir->filePath(QStringLiteral("nao/existe/r.rem")), codigo), rtl::Exception);
    EXPECT_EQ(ultimaRemessa(codigo), 9);

    // The next run that succeeds draws 10.
    EXPECT_TRUE(bol_remessa(codigo));
    EXPECT_EQ(remessateste::Chamadas().Numero, 10);
    EXPECT_EQ(ultimaRemessa(codigo), 10);
}

TEST_F(RemessaTest, OArquivoEscolhidoESubstituidoEOsOutrosDaPastaFicam)
{
    remessateste::TEscritorTesteNoBanco escritor(QStringLiteral("001"));
    const int codigo = config(QStringLiteral("001"), QStringLiteral("CNAB400"));
    umTitulo();
    const QDir pasta = QFileInfo(arquivo).absoluteDir();
    // ASSERT_TRUE returns from the lambda and not from the test, and it needs a function that
    // returns void, so the lambda must not return a value.
    const auto gravar = [](const QString &caminho, const QByteArray &bytes) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // A file that cannot be opened gives an empty array. As the leftover is 400 bytes long, its
    // disappearance would therefore show up as a difference.
    const auto conteudo = [](const QString &caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    gravar(arquivo, "anterior");
    // A leftover of another run beside it, with a bank header: not asked about, not touched.
    const QByteArray resto = QByteArray("01REMESSA").leftJustified(400, ' ');
    gravar(pasta.filePath(QStringLiteral("~remessa.rem.tmp")), resto);

    ui::ModalAnswers respostas;
    salvarComo(respostas);
    remessateste::ColetarMensagens(respostas, mensagens);
    EXPECT_TRUE(bol_remessa(codigo));
    // A single message means that nothing was asked about the existing file or about the leftover.
    EXPECT_EQ(mensagens, QStringList{"Concluído: Processo concluído!"});
    // The size is that of the new records alone. Had they been appended to the 8 bytes of
    // "anterior", it would be 1214 instead of 1206.
    EXPECT_EQ(QFileInfo(arquivo).size(), 3 * 402);
    EXPECT_EQ(conteudo(pasta.filePath(QStringLiteral("~remessa.rem.tmp"))), resto);
    EXPECT_EQ(ultimaRemessa(codigo), 7);
}

// These cases register no test writer. The title goes straight into the component's list instead
// of BolTitulos, and the file that comes out is taken apart line by line.
TEST_F(RemessaTest, BancosDoComponente)
{
    // 097 in both layouts and 070 in CNAB 400 are written by the component,
    // with the bank's own layout, from its title list to the chosen file:
    // every record of its layout's length (BRB's header has 39 positions).
    const struct
    {
        const char *banco;
        const char *layout;
        // Sets the component up for the bank before the title is added to it.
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
        // The component is shared by the whole program, so titles of an earlier case would
        // otherwise add records and upset the count.
        componente.ListadeBoletos().Clear();
        teste::NovoTitulo(componente, QStringLiteral("123"), QDate(2026, 11, 10), rtl::Currency(10.0))
            .setCarteira(QStringLiteral("17"));
        const int codigo = config(QString::fromLatin1(c.banco), QString::fromLatin1(c.layout));
        // Without this, a case that wrote nothing could pass on the file of the case before it.
        QFile::remove(arquivo);
        mensagens.clear();
        ui::ModalAnswers respostas;
        salvarComo(respostas);
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_TRUE(bol_remessa(codigo)) << c.banco << c.layout;
        EXPECT_EQ(mensagens, QStringList{"Concluído: Processo concluído!"});
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.banco << c.layout;
        // Splitting at the line feed leaves the carriage return on each line and an empty piece
        // after the last one. That empty piece is taken off below, which also proves that the file
        // ends with a line end.
        QList<QByteArray> linhas = f.readAll().split('\n');
        ASSERT_EQ(linhas.takeLast(), QByteArray()) << c.banco << c.layout;
        ASSERT_EQ(linhas.size(), c.registros) << c.banco << c.layout;
        EXPECT_TRUE(linhas[0].startsWith(c.inicio)) << linhas[0].constData();
        for (int i = 0; i < linhas.size(); ++i) {
            EXPECT_TRUE(linhas[i].endsWith('\r')) << c.banco << c.layout << " " << i;
            EXPECT_EQ(linhas[i].size() - 1, i == 0 ? c.header : c.registro) << c.banco << c.layout << " " << i;
        }
        EXPECT_EQ(ultimaRemessa(codigo), 7);
        // No call reached the test writers, so the records came from the component.
        EXPECT_EQ(remessateste::Chamadas().Remessas400 + remessateste::Chamadas().Remessas240, 0);
    }
    // The shared component must not keep this test's title or the last bank's setup for the tests
    // that follow.
    BolComponente().ListadeBoletos().Clear();
    teste::PrepararBoleto(BolComponente());
}

// Two connections draw from the same row at once. Starting from 10, the other one takes 11 and
// ours must end with 12; reading the number without waiting for the row would give 11 to both.
TEST_F(RemessaTest, DuasConexoesRecebemNumerosDiferentes)
{
    remessateste::TEscritorTesteNoBanco escritor(QStringLiteral("001"));
    const int codigo =
        config(QStringLiteral("001"), QStringLiteral("CNAB400"), {{"CFB_TITULO_ULTIMAREM", 10}});
    // GeraRemessa400 does not go through bol_remessa here, so the configuration has to be loaded
    // first.
    bol_lerconfig(codigo);
    umTitulo();

    // The other workstation draws 11 and holds its run open; ours waits on
    // the row and, when the other commits, draws 12.
    fbtest::Database outra(path);
    // The connection is declared before the transaction, so it is destroyed after it. Until the
    // commit, the update below keeps the row locked.
    auto transacao = std::make_unique<fbtest::Transaction>(outra, true);
    // The block turns the value returned by the UPDATE into a row that can be fetched. COALESCE
    // lets a null number count as 0, so the first draw would be 1.
    const auto linhas = transacao->rows(
        QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN UPDATE CONFIGBOLETO SET "
                       "CFB_TITULO_ULTIMAREM = COALESCE(CFB_TITULO_ULTIMAREM, 0) + 1 WHERE CFB_CODIGO = %1 "
                       "RETURNING CFB_TITULO_ULTIMAREM INTO :N; SUSPEND; END")
            .arg(codigo));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0][0], "11");
    // The commit needs a thread of its own, because the main one is held inside GeraRemessa400
    // until the row is free. The pause gives that call time to reach the row first.
    std::thread confirma([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        transacao->commit();
    });
    const bool gerado = GeraRemessa400(arquivo, codigo);
    // The thread uses `transacao` by reference, so it has to end before the locals go out of
    // scope.
    confirma.join();
    EXPECT_TRUE(gerado);
    EXPECT_EQ(remessateste::Chamadas().Numero, 12);
    EXPECT_EQ(ultimaRemessa(codigo), 12);
}

} // namespace
