// Boleto configurations: loading every column, the nulls and blanks, the
// banner file, the choice of a configuration and the two counters.
#include "boletofixture.h"
#include "vx_boletosel.h"
#include "testutil.h"

#include "platform/ui/modal.h"
#include "vx_controls.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QTest>

#include <thread>

using boletoteste::BoletoDbTest;

namespace {

using Colunas = QMap<QString, QVariant>;

// The picture is encoded in memory through a QBuffer, so the same bytes can go into the blob
// column and later be compared with the banner file on disk. The buffer must be open for writing
// before QImage saves into it.
QByteArray imagemPng(int largura, int altura, Qt::GlobalColor cor)
{
    QImage img(largura, altura, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// Empty on purpose: it only gives these tests their own suite name, while the database, the
// transaction and the row helpers come from BoletoDbTest. The code under test answers through
// globals such as BolConfig and BolArquivoBanner, so a test has to call bol_lerconfig before it
// looks at them.
class ConfigBoletoTest : public BoletoDbTest
{
};

// Texts such as 1234, 98765 and 4455 differ from each other, so a column read into the wrong field
// makes a comparison fail. When a column is added to the loader, it needs a value here and a check
// below.
TEST_F(ConfigBoletoTest, LerConfigPreencheCadaCampo)
{
    const QByteArray banner = imagemPng(300, 40, Qt::blue);
    const int codigo = inserirConfig({
        {"CFB_DESCRICAO", "CONTA BB"},
        {"CFB_BANNER", banner},
        {"CFB_COMPONENTEBOL", "RADUC"},
        {"CFB_FORMATONOMEREMESSA", "DDMMYYYYNNNNN.rem"},
        {"CFB_OPT_LAYOUT", "CNAB240"},
        {"CFB_OPT_RAZAOPAG", 1},
        {"CFB_OPT_PLANO", "BOLETOS BB"},
        {"CFB_CONTA_BANCO", "001"},
        {"CFB_CONTA_AGENCIA", "1234"},
        {"CFB_CONTA_AGENCIADV", "5"},
        {"CFB_CONTA_CONTA", "98765"},
        {"CFB_CONTA_CONTADV", "0"},
        {"CFB_CONTA_CODIGO", "4455"},
        {"CFB_CONTA_CODIGODV", "6"},
        {"CFB_CONTA_CONVENIO", "1234567"},
        {"CFB_CONTA_MODALIDADE", "01"},
        {"CFB_CONTA_CODTRANSMISSAO", "TX99"},
        {"CFB_CONTA_TIPODOC", "1"},
        {"CFB_CONTA_TIPOCARTEIRA", "0"},
        {"CFB_CONTA_CARACTITULO", "3"},
        {"CFG_CONTA_BANCOEMITE", 1},
        {"CFB_CEDENTE_NOME", "LOJA"},
        {"CFB_CEDENTE_CPFCNPJ", "11.222.333/0001-81"},
        {"CFB_CEDENTE_ENDRUA", "RUA A"},
        {"CFB_CEDENTE_ENDNUMERO", "10"},
        {"CFB_CEDENTE_ENDCOMPL", "SALA 2"},
        {"CFB_CEDENTE_ENDBAIRRO", "CENTRO"},
        {"CFB_CEDENTE_ENDCIDADE", "CAMPINAS"},
        {"CFB_CEDENTE_ENDUF", "SP"},
        {"CFB_CEDENTE_ENDCEP", "13010-000"},
        {"CFB_CEDENTE_TELEFONE", "(19) 3232-0000"},
        {"CFB_TITULO_LOCALPAG", " Pagável na rede bancária "},
        {"CFB_TITULO_DATAPROCESSAMENTO", 1},
        {"CFB_TITULO_VENCTOMIN", 5},
        {"CFB_TITULO_DATADESCONTO", 3},
        {"CFB_TITULO_DATAJUROS", 2},
        {"CFB_TITULO_DATAPROTESTO", 30},
        {"CFB_TITULO_TIPODIASPROTESTO", "1"},
        {"CFB_TITULO_DATABAIXA", 60},
        {"CFB_TITULO_VALORDESCONTO", 2.5},
        {"CFB_TITULO_VALORJUROS", 1.25},
        {"CFB_TITULO_VALORMULTA", 2},
        {"CFB_TITULO_CONVERTEJUROSMOEDA", 1},
        {"CFB_TITULO_ESPECIEDOC", "DM"},
        {"CFB_TITULO_ESPECIEMOD", "R$"},
        {"CFB_TITULO_ACEITE", "0"},
        {"CFB_TITULO_CARTEIRA", "17"},
        {"CFB_TITULO_MENSAGEM", "Linha 1\r\nLinha 2"},
        {"CFB_TITULO_INSTRUCAO1", "01"},
        {"CFB_TITULO_INSTRUCAO2", "02"},
        {"CFB_TITULO_INSTRUCAO3", "03"},
        {"CFB_TITULO_ULTIMODOC", 41},
        {"CFB_TITULO_ULTIMAREM", 7},
    });
    // This field has no column in the row above. It is filled before the load to show that
    // bol_lerconfig leaves it alone instead of resetting the whole structure.
    BolConfig.MensagemExtra = QStringLiteral("fica");
    bol_lerconfig(codigo);

    const TVXBolConfig &c = BolConfig;
    EXPECT_EQ(c.Codigo, codigo);
    EXPECT_EQ(c.ComponenteBol, "RADUC");
    EXPECT_EQ(c.FormatoNomeRemessa, "DDMMYYYYNNNNN.rem");
    EXPECT_EQ(c.Layout, "CNAB240");
    EXPECT_EQ(c.RazaoPag, 1);
    EXPECT_EQ(c.MensagemExtra, "fica");
    const TVXBolTitulo &t = c.Titulo;
    EXPECT_EQ(t.LocalPag, QString::fromUtf8(" Pagável na rede bancária ")); // kept as stored
    EXPECT_EQ(t.DataProcessamento, 1);
    EXPECT_EQ(t.VenctoMin, 5);
    EXPECT_EQ(t.DataDesconto, 3);
    EXPECT_EQ(t.DataJuros, 2);
    EXPECT_EQ(t.DataProtesto, 30);
    EXPECT_EQ(t.TipoDiasProtesto, "1");
    EXPECT_EQ(t.DataBaixa, 60);
    EXPECT_DOUBLE_EQ(t.ValorDesconto, 2.5);
    EXPECT_DOUBLE_EQ(t.ValorJuros, 1.25);
    EXPECT_DOUBLE_EQ(t.ValorMulta, 2);
    EXPECT_TRUE(t.ConverteJurosMoeda);
    EXPECT_EQ(t.EspecieDoc, "DM");
    EXPECT_EQ(t.EspecieMod, "R$");
    EXPECT_EQ(t.Aceite, "0");
    EXPECT_EQ(t.Carteira, "17");
    EXPECT_EQ(t.Mensagem, "Linha 1\r\nLinha 2");
    // Joined in order, so two swapped instructions would give another text, such as 020103, and
    // fail.
    EXPECT_EQ(t.Instrucao1 + t.Instrucao2 + t.Instrucao3, "010203");
    const TVXBolPessoa &p = c.Cedente;
    // One joined text covers the ten fields. The separator keeps an empty or shifted field
    // visible, which plain concatenation would hide.
    EXPECT_EQ(QStringList({p.Nome, p.CPFCNPJ, p.EndRua, p.EndNumero, p.EndCompl, p.EndBairro, p.EndCidade,
                           p.EndUF, p.EndCEP, p.Telefone})
                  .join('|'),
              "LOJA|11.222.333/0001-81|RUA A|10|SALA 2|CENTRO|CAMPINAS|SP|13010-000|(19) 3232-0000");
    const TVXBolConta &a = c.Conta;
    // The thirteen account fields are compared as text, because leading zeros count: bank 001 and
    // modality 01 must not come back as 1.
    EXPECT_EQ(
        QStringList({a.Banco, a.Agencia, a.AgenciaDV, a.Conta, a.ContaDV, a.Codigo, a.CodigoDV, a.Convenio,
                     a.Modalidade, a.CodTransmissao, a.TipoDoc, a.TipoCarteira, a.CaracTitulo})
            .join('|'),
        "001|1234|5|98765|0|4455|6|1234567|01|TX99|1|0|3");
    EXPECT_TRUE(a.BancoEmite);

    // The banner: one file of this process in the user's temporary folder.
    EXPECT_TRUE(BolArquivoBanner.contains(QString::number(QCoreApplication::applicationPid())));
    EXPECT_FALSE(BolArquivoBanner.startsWith(QCoreApplication::applicationDirPath()));
    QFile f(BolArquivoBanner);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Equality byte by byte means the banner is written as it was stored, not decoded and encoded
    // again.
    EXPECT_EQ(f.readAll(), banner);
    EXPECT_TRUE(BolCamposConfig.empty()) << "the column list lives only while the table is read";
}

TEST_F(ConfigBoletoTest, NulosEBrancosEOSimOuNaoDoBancoEmite)
{
    // Only the description is given, so this row stands for a configuration whose other columns
    // were never filled in.
    const int nulos = inserirConfig({{"CFB_DESCRICAO", "NULOS"}});
    // Blanks must fall back to the same defaults as nulls. The 2 in the last column shows that it
    // is not read as "anything but zero is yes": 1 gave true in the previous test, while null and
    // 2 give false.
    const int brancos = inserirConfig(
        {{"CFB_COMPONENTEBOL", "   "}, {"CFB_TITULO_LOCALPAG", "  "}, {"CFG_CONTA_BANCOEMITE", 2}});

    bol_lerconfig(nulos);
    // A reference to the global, not a copy, so the same name shows the result of each of the
    // three loads below.
    const TVXBolConfig &c = BolConfig;
    EXPECT_EQ(c.ComponenteBol, "RADU");
    // The default replaces a null or a text of spaces only. A text with content keeps even its
    // outer spaces, as the previous test checks.
    EXPECT_EQ(c.Titulo.LocalPag, QString::fromUtf8("Pagável em qualquer banco até o vencimento"));
    EXPECT_TRUE(c.Conta.Banco.isEmpty() && c.Cedente.Nome.isEmpty() && c.Titulo.Mensagem.isEmpty());
    EXPECT_EQ(c.Titulo.VenctoMin, 0);
    EXPECT_EQ(c.Titulo.ValorJuros, 0.0);
    EXPECT_FALSE(c.Titulo.ConverteJurosMoeda);
    EXPECT_FALSE(c.Conta.BancoEmite); // null
    EXPECT_FALSE(QFileInfo::exists(BolArquivoBanner));

    bol_lerconfig(brancos);
    EXPECT_EQ(c.ComponenteBol, "RADU");
    EXPECT_EQ(c.Titulo.LocalPag, QString::fromUtf8("Pagável em qualquer banco até o vencimento"));
    EXPECT_FALSE(c.Conta.BancoEmite); // 2 is "no" in this column

    // A code no row has reads every field as null.
    bol_lerconfig(9999);
    // The code comes from the argument, not from a row, so it is set even when nothing was found.
    // A caller cannot use it to tell whether the configuration exists.
    EXPECT_EQ(c.Codigo, 9999);
    EXPECT_EQ(c.ComponenteBol, "RADU");
    EXPECT_TRUE(c.Conta.Banco.isEmpty());
}

TEST_F(ConfigBoletoTest, ConfiguracaoSemBannerApagaOBannerAnterior)
{
    const int com = configPadrao(QStringLiteral("COM"), {{"CFB_BANNER", imagemPng(10, 10, Qt::red)}});
    const int sem = configPadrao(QStringLiteral("SEM"));
    bol_lerconfig(com);
    // Copied before the second load, so the check at the end still looks at the first banner's
    // path even if the global were to change.
    const QString arquivo = BolArquivoBanner;
    ASSERT_TRUE(QFileInfo::exists(arquivo));
    bol_lerconfig(sem);
    // Both configurations share one path. A file left behind by the first would pass for the
    // banner of the second, so the load has to delete it and not merely skip writing.
    EXPECT_EQ(BolArquivoBanner, arquivo);
    EXPECT_FALSE(QFileInfo::exists(arquivo));
}

TEST_F(ConfigBoletoTest, ContaEBancosSuportados)
{
    const int codigo = configPadrao(QStringLiteral("A"), {{"CFB_OPT_PLANO", "BANCO DO BRASIL"}});
    // The text comes from the CFB_OPT_PLANO column, not from the description "A". A code without a
    // row gives an empty text instead of an exception.
    EXPECT_EQ(bol_conta(codigo), "BANCO DO BRASIL");
    EXPECT_EQ(bol_conta(codigo + 1), "");
    const QString esperado = QString::fromUtf8(
        "Bancos suportados: BANCO DO BRASIL (001), BANCO DO NORDESTE (004), BANESTES (021), SANTANDER (033), "
        "BANRISUL (041), BRB (070), CECRED (85), CAIXA ECONÔMICA (104), BRADESCO (237), ITAÚ (341), "
        "MERCANTIL (389), HSBC (399), SICREDI (748), SICOOB (756), CAIXA ECONÔMICA SICOB (105, código "
        "fictício apenas para ativar o formato)");
    // The whole text is compared, order and punctuation included, and the component name makes no
    // difference to it. A change to the list of banks must be repeated in the expected text.
    EXPECT_EQ(BancosSuportados(QString()), esperado);
    EXPECT_EQ(BancosSuportados(QStringLiteral("RADUC")), esperado);
}

// ---- choosing a configuration -----------------------------------------------------------

TEST_F(ConfigBoletoTest, SelecaoSemConfiguracaoOuComUmaNaoMostraNada)
{
    // Created before the calls so that it would record a window they opened. The empty list at the
    // end proves that neither call asked the user: without configurations the result is -1, and a
    // single one is returned directly.
    ui::ModalAnswers respostas;
    EXPECT_EQ(bol_selconfig(), -1);
    const int codigo = configPadrao();
    EXPECT_EQ(bol_selconfig(), codigo);
    EXPECT_TRUE(respostas.opened().isEmpty());
}

TEST_F(ConfigBoletoTest, SelecaoEntreVariasDevolveOPrimeiroCodigoDaDescricao)
{
    configPadrao(QStringLiteral("CAIXA"));
    const int primeiro = configPadrao(QStringLiteral("BANCO DO BRASIL"));
    configPadrao(QStringLiteral("BANCO DO BRASIL"));

    ui::ModalAnswers respostas;
    QStringList itens;
    // The answer runs while bol_selconfig is still waiting on the form, so it must be registered
    // before the call. What it captures by reference stays alive because the call is made in this
    // same scope.
    respostas.add(QStringLiteral("TFrmBoletoSel"), [&](QDialog &d) {
        auto &f = static_cast<TFrmBoletoSel &>(d);
        EXPECT_EQ(f.windowTitle(), "Selecione a Conta");
        EXPECT_EQ(f.PnTitulo->Caption(), "Selecione a Conta");
        EXPECT_EQ(f.BtnSelecionar->Caption(), "Selecionar F2");
        EXPECT_EQ(f.BtnCancelar->Caption(), "Cancelar ESC");
        EXPECT_EQ(f.LbConta->currentRow(), 0) << "the first item is selected on show";
        for (int i = 0; i < f.LbConta->count(); ++i)
            itens << f.LbConta->item(i)->text();
        QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
        f.grab().save(testutil::buildPath(QStringLiteral("screens/boleto_selecao.png")));
        // The second of the two equal descriptions: the first row's code comes back.
        f.LbConta->setCurrentRow(2);
        // The key goes to the widget with the focus, where a real key press would land, and to the
        // form itself only if nothing has it. The result is then whatever the form's own key
        // handling set.
        QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_F2);
        return d.result();
    });
    EXPECT_EQ(bol_selconfig(), primeiro);
    // The list keeps the order in which the rows were inserted and is not sorted: CAIXA stays
    // ahead of BANCO DO BRASIL. Equal descriptions are both listed.
    EXPECT_EQ(itens, QStringList({"CAIXA", "BANCO DO BRASIL", "BANCO DO BRASIL"}));
}

TEST_F(ConfigBoletoTest, SelecaoCanceladaOuSemItemEscolhido)
{
    configPadrao(QStringLiteral("A"));
    configPadrao(QStringLiteral("B"));

    ui::ModalAnswers respostas;
    // Registered before the form opens, because the message appears while the form's own answer is
    // still running.
    respostas.add(QStringLiteral("Erro"), 1);
    respostas.add(QStringLiteral("TFrmBoletoSel"), [](QDialog &d) {
        auto &f = static_cast<TFrmBoletoSel &>(d);
        f.LbConta->clearSelection();
        // In a QListWidget the selection and the current item are separate, and the form selects
        // the first item when shown. Both have to be cleared to reach the state with nothing
        // chosen.
        f.LbConta->setCurrentItem(nullptr);
        // F2 with nothing chosen complains and stays open; Esc then cancels.
        QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_F2);
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Escape);
        return d.result();
    });
    // Cancelling gives -2, distinct from the -1 of a database without configurations, so callers
    // can tell the two apart.
    EXPECT_EQ(bol_selconfig(), -2);
    QStringList titulos;
    for (const ui::OpenedWindow &w : respostas.opened())
        titulos << w.title;
    // The message is recorded when it closes, inside the form's answer.
    titulos.sort();
    EXPECT_EQ(titulos, QStringList({"Erro", "Selecione a Conta"}));
}

// ---- counters ---------------------------------------------------------------------------

TEST_F(ConfigBoletoTest, ContadorNuloDaUmAoIncrementarEZeroSemIncrementar)
{
    const int codigo = configPadrao();
    // A null counter reads as 0, the increments give 1 and then 2, and the last read still gives
    // 2: with false the call only looks and never uses up a number.
    EXPECT_EQ(bol_numero(false, codigo), 0);
    EXPECT_EQ(bol_numero(true, codigo), 1);
    EXPECT_EQ(bol_numero(true, codigo), 2);
    EXPECT_EQ(bol_numero(false, codigo), 2);
    EXPECT_EQ(bol_numerorem(false, codigo), 0);
    EXPECT_EQ(bol_numerorem(true, codigo), 1);
    // Each counter in its own column, as the edit window shows them.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT CFB_TITULO_ULTIMODOC || '/' || CFB_TITULO_ULTIMAREM FROM CONFIGBOLETO "
                             "WHERE CFB_CODIGO = %1")
                  .arg(codigo)),
        "2/1");
    // Drawing for a code without a row throws instead of returning a number, unlike bol_lerconfig,
    // which accepts an unknown code.
    EXPECT_THROW(bol_numero(true, codigo + 50), vxdb::EDatabaseError);
}

TEST_F(ConfigBoletoTest, ContadorDentroDaUnidadeDoChamadorSoFicaComOCommitDele)
{
    const int codigo = configPadrao();
    {
        // The inner braces matter: the unit ends there without a commit, so the 1 drawn inside is
        // undone before the read below, which finds 0 again. Had bol_numerorem committed on its
        // own, that read would give 1.
        vxdb::UnitOfWork unidade(tr);
        EXPECT_EQ(bol_numerorem(true, codigo), 1);
        // Dropped: the caller's run failed.
    }
    EXPECT_EQ(bol_numerorem(false, codigo), 0);
}

TEST_F(ConfigBoletoTest, DuasConexoesSacandoAoMesmoTempoRecebemNumerosDiferentes)
{
    const int codigo = configPadrao();
    // Starting at 10 makes the sequence easy to follow: the other connection draws 11, ours must
    // draw 12.
    exec(QStringLiteral("UPDATE CONFIGBOLETO SET CFB_TITULO_ULTIMODOC = 10 WHERE CFB_CODIGO = %1")
             .arg(codigo));

    // The other workstation draws first and holds its transaction open; ours
    // waits on the row, and when the other commits it draws the next number.
    fbtest::Database outra(path);
    auto transacao = std::make_unique<fbtest::Transaction>(outra, true);
    // The block updates and returns the new number in one statement, with SUSPEND handing it out
    // as a row. The update keeps the row locked until this transaction ends, which is what makes
    // our draw wait.
    const auto linhas = transacao->rows(
        QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN UPDATE CONFIGBOLETO SET "
                       "CFB_TITULO_ULTIMODOC = COALESCE(CFB_TITULO_ULTIMODOC, 0) + 1 WHERE CFB_CODIGO = %1 "
                       "RETURNING CFB_TITULO_ULTIMODOC INTO :N; SUSPEND; END")
            .arg(codigo));
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0][0], "11");
    // The commit has to come from a second thread, since this one is blocked inside bol_numero
    // until the row is released. The pause gives our draw time to reach the locked row first.
    std::thread confirma([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        transacao->commit();
    });
    const int nosso = bol_numero(true, codigo);
    // Joined before the thread object and the transaction it uses go out of scope; destroying a
    // thread that is still joinable ends the program.
    confirma.join();
    // 12 shows that the number is computed after the wait. Reading 10 beforehand and adding one
    // would have handed out 11 twice.
    EXPECT_EQ(nosso, 12);
    EXPECT_EQ(bol_numero(false, codigo), 12);
}

} // namespace
