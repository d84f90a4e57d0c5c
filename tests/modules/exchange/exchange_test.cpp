// The import and export windows on the store fixture: the column pick list,
// the value rules, imports of products and contacts (update by key, fixed
// texts, decimals as written, a refused line), and exports of both tabs.
#include "appfixture.h"
#include "dmtemp.h"
#include "esperados.h"
#include "formferexportar.h"
#include "formferimportar.h"
#include "testutil.h"
#include "troca_suporte.h"
#include "vx_controls.h"
#include "vx_dbcontrols.h"
#include "vx_dialog_form.h"
#include "vx_form_memoedit.h"
#include "vx_formmetrics.h"
#include "vx_inifile.h"

#include "platform/os/shellopen.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

class TrocaArquivos : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        attachQueryModule();
        temp = std::make_unique<TDMTemp>();
        os::setShellOpener([this](const QString &f) {
            abertos << f;
            return lancador;
        });
    }
    void TearDown() override
    {
        os::setShellOpener({});
        temp.reset();
        StoreTest::TearDown();
    }

    // The import's log, beside the program (each test's own folder).
    static QString caminhoLog()
    {
        return QFileInfo(vxinifile::programPath()).absoluteDir().filePath(QStringLiteral("importa_log.txt"));
    }

    QString arquivo(const QString &nome, const QByteArray &conteudo)
    {
        const QString caminho = dir->filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }

    // The import window on a file, with a mapping by column name and the key
    // by caption of its field.
    void preparar(TFrmFerImportar &f, int tabela, const QString &caminho, const QMap<QString, QString> &mapa,
                  const QString &campoChave, bool linha2 = false)
    {
        f.show();
        f.CbTabela->setCurrentIndex(tabela);
        f.EdtArquivo->setText(caminho);
        f.CkLinha2->setChecked(linha2);
        f.CbTabelaChange();
        for (auto i = mapa.cbegin(); i != mapa.cend(); ++i)
            f.setColuna(i.key(), i.value());
        vxdb::MemDataSet &m = TFrmFerImportar::IMP();
        for (m.First(); !m.Eof(); m.Next())
            if (m.FieldByName(QStringLiteral("IMP_CAMPO")).AsString() == campoChave)
                f.CbChave->setCurrentText(m.FieldByName(QStringLiteral("IMP_CAPTION")).AsString());
    }

    // Runs the import answering its question; the closing message.
    QString importar(TFrmFerImportar &f)
    {
        QString fim, aviso;
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Importar"), ui::mrOk);
        answers.add(QStringLiteral("Concluído"), trocatest::lerMensagem(fim));
        f.BtnSalvarClick();
        return fim;
    }

    std::unique_ptr<TDMTemp> temp;
    QStringList abertos;
    // Whether the desktop has a program that takes the files opened.
    bool lancador = true;
};

} // namespace

TEST(TFrmFerImportar, ColumnsValuesAndDecimals)
{
    const struct
    {
        const char *entrada;
        int coluna;
    } colunas[] = {{"COLUNA 2 - CANETA AZUL", 2},
                   {"coluna 10", 10},
                   {"Coluna 3", 3},
                   {"COLUNAS 2", 0},
                   {"COLUNA X", 0},
                   {"CANETA", 0},
                   {"", 0}};
    for (const auto &c : colunas)
        EXPECT_EQ(TFrmFerImportar::GetColumn(QString::fromUtf8(c.entrada)), c.coluna) << c.entrada;

    const QChar sep(';');
    EXPECT_EQ(TFrmFerImportar::ExtractColumn(QStringLiteral("1;CANETA;2,50"), 3, sep),
              QStringLiteral("2,50"));
    EXPECT_EQ(TFrmFerImportar::ExtractColumn(QStringLiteral("1;CANETA;"), 4, sep), QString());
    EXPECT_EQ(TFrmFerImportar::ExtractColumn(QStringLiteral("1;\"A;B\""), 2, sep), QStringLiteral("\"A"));
    EXPECT_EQ(TFrmFerImportar::GetValue(QStringLiteral("1;CANETA"), QStringLiteral("fixo"), sep),
              QStringLiteral("fixo"));

    // The text and what it is read as: the comma is the decimal separator,
    // every point, currency sign and blank goes.
    const struct
    {
        const char *texto, *valor;
    } decimais[] = {
        {"R$ 1.234,56", "1234,56"}, {"1234.56", "123456"}, {"1,5", "1,5"},  {"1.234", "1234"},
        {"$ 10", "10"},             {"0.500", "0500"},     {" 2,50 ", "2,50"}, {"", ""},
    };
    for (const auto &d : decimais)
        EXPECT_EQ(TFrmFerImportar::LimparDecimal(QString::fromUtf8(d.texto)), QString::fromUtf8(d.valor))
            << d.texto;
}

TEST_F(TrocaArquivos, PickListNamesTheColumnsWithASample)
{
    TFrmFerImportar f;
    preparar(f, 0, arquivo(QStringLiteral("a.csv"), "A;B;C\r\n1;CANETA AZUL;2,50\r\n"), {}, QString());
    EXPECT_EQ(f.Colunas(), (QStringList{"COLUNA 1 - 1", "COLUNA 2 - CANETA AZUL", "COLUNA 3 - 2,50"}));
    f.EdtArquivo->setText(arquivo(QStringLiteral("b.csv"), "1;2;3"));
    f.CbSeparaChange();
    EXPECT_EQ(f.Colunas(), (QStringList{"COLUNA 1", "COLUNA 2", "COLUNA 3"}));
    EXPECT_EQ(TFrmFerImportar::GetColumn(f.Colunas().at(2)), 3);
    // Only fields of the record screen that can be typed into are offered.
    EXPECT_GT(TFrmFerImportar::IMP().RecordCount(), 3);
    EXPECT_TRUE(TFrmFerImportar::IMP().Locate(QStringLiteral("IMP_CAMPO"), QStringLiteral("PRO_NOME")));
    apptest::saveScreen(&f, QStringLiteral("importar_janela"));
}

TEST_F(TrocaArquivos, ProductsImportedAndUpdatedByBarcode)
{
    const QByteArray conteudo = "BARRAS;NOME;PRECO;\r\n"
                                "7891000000001;caneta azul;R$ 1.234,56;\r\n"
                                "7891000000002;lapis;1234.56\r\n"
                                "   \r\n"
                                "7891000000003;borracha\r\n"
                                "7891000000004;regua;1.234;\r\n";
    const QString caminho = arquivo(QStringLiteral("produtos.csv"), conteudo);
    const QMap<QString, QString> mapa{{"PRO_CODBARRAS", "COLUNA 1 - 7891000000001"},
                                      {"PRO_NOME", "COLUNA 2"},
                                      {"PRO_VALOR1", "COLUNA 3"},
                                      {"PRO_UNIDADE", "pc"}};
    const QString antes = value(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS"));
    for (int vez = 1; vez <= 2; ++vez) {
        TFrmFerImportar f;
        preparar(f, 0, caminho, mapa, QStringLiteral("PRO_CODBARRAS"), true);
        EXPECT_EQ(importar(f), QStringLiteral("Processo concluído com sucesso!")) << vez;
        EXPECT_EQ(f.PB->value(), f.PB->maximum());
        EXPECT_FALSE(dm->ImportandoArquivo);
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt(), antes.toInt() + 4);
    const struct
    {
        const char *barras, *linha;
    } esperados[] = {{"7891000000001", "CANETA AZUL|1234.560|PC"},
                     {"7891000000002", "LAPIS|123456.000|PC"},
                     {"7891000000004", "REGUA|1234.000|PC"}};
    for (const auto &e : esperados)
        EXPECT_EQ(
            value(QStringLiteral("SELECT PRO_NOME || '|' || PRO_VALOR1 || '|' || PRO_UNIDADE FROM PRODUTOS "
                                 "WHERE PRO_CODBARRAS = '%1'")
                      .arg(QLatin1String(e.barras))),
            QString::fromLatin1(e.linha));
    // A line of two fields leaves the price as the record's default.
    EXPECT_EQ(value(QStringLiteral("SELECT PRO_NOME FROM PRODUTOS WHERE PRO_CODBARRAS = '7891000000003'")),
              QStringLiteral("BORRACHA"));
    EXPECT_FALSE(QFileInfo::exists(caminhoLog()));

    // The mapping and choices come back the next time.
    TFrmFerImportar g;
    g.show();
    EXPECT_EQ(g.EdtArquivo->text(), caminho);
    EXPECT_TRUE(g.CkLinha2->isChecked());
    EXPECT_EQ(g.CbChave->currentText().isEmpty(), false);
    ASSERT_TRUE(TFrmFerImportar::IMP().Locate(QStringLiteral("IMP_CAMPO"), QStringLiteral("PRO_UNIDADE")));
    EXPECT_EQ(TFrmFerImportar::IMP().FieldByName(QStringLiteral("IMP_VALOR")).AsString(),
              QStringLiteral("pc"));
}

TEST_F(TrocaArquivos, NumbersTakeTheCommaAsTheirDecimalSeparator)
{
    // Price (three decimals) and minimum stock (two): a point groups
    // thousands wherever it stands; the name "9.999" is text and stays.
    const QString caminho = arquivo(QStringLiteral("amostra.csv"), "BARRAS;NOME;PRECO;MINIMO\r\n"
                                                                   "7893000000001;A;1.234;2.000\r\n"
                                                                   "7893000000002;9.999;0.500;1,250\r\n"
                                                                   "7893000000003;C;2,750;3\r\n"
                                                                   "7893000000004;D;12,5;\r\n");
    const QMap<QString, QString> mapa{{"PRO_CODBARRAS", "COLUNA 1"},
                                      {"PRO_NOME", "COLUNA 2"},
                                      {"PRO_VALOR1", "COLUNA 3"},
                                      {"PRO_ESTOQUEMIN", "COLUNA 4"}};
    auto importados = [this] {
        return value(
            QStringLiteral("SELECT LIST(L, ',') FROM (SELECT PRO_NOME || '=' || PRO_VALOR1 || '/' || "
                           "COALESCE(PRO_ESTOQUEMIN, 0) AS L FROM PRODUTOS WHERE PRO_CODBARRAS "
                           "STARTING WITH '7893' ORDER BY PRO_CODBARRAS)"));
    };
    {
        // Answered no: nothing is imported; the question is the plain one.
        TFrmFerImportar f;
        preparar(f, 0, caminho, mapa, QStringLiteral("PRO_CODBARRAS"), true);
        QString pergunta;
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Importar"), [&pergunta](QDialog &d) {
            pergunta = static_cast<TFrmDialog &>(d).LblMens->text();
            return int(ui::mrCancel);
        });
        f.BtnSalvarClick();
        EXPECT_EQ(pergunta, QStringLiteral("Deseja importar os dados do arquivo?"));
        EXPECT_EQ(answers.opened().size(), 1);
        EXPECT_EQ(importados(), QString());
        EXPECT_TRUE(f.isVisible());
    }
    TFrmFerImportar f;
    preparar(f, 0, caminho, mapa, QStringLiteral("PRO_CODBARRAS"), true);
    EXPECT_EQ(importar(f), QStringLiteral("Processo concluído com sucesso!"));
    EXPECT_EQ(importados(), QStringLiteral("A=1234.000/2000.00,9.999=500.000/1.25,C=2.750/3.00,D=12.500/0.00"));
}

TEST_F(TrocaArquivos, TextKeysAndCpfKeys)
{
    // A lower-case text key is stored upper case and not found again.
    const QString nomes = arquivo(QStringLiteral("nomes.csv"), "caderno;7\r\n");
    for (int vez = 1; vez <= 2; ++vez) {
        TFrmFerImportar f;
        preparar(f, 0, nomes, {{"PRO_NOME", "COLUNA 1"}}, QStringLiteral("PRO_NOME"));
        importar(f);
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE PRO_NOME = 'CADERNO'")),
              QStringLiteral("2"));

    // A formatted CPF is searched and stored as its digits; a UTF-8 file with
    // its mark keeps its accents.
    QByteArray utf8 = "\xEF\xBB\xBF";
    utf8 += QStringLiteral("123.456.789-09;José Açúcar\r\n").toUtf8();
    const QString contatos = arquivo(QStringLiteral("contatos.txt"), utf8);
    for (int vez = 1; vez <= 2; ++vez) {
        TFrmFerImportar f;
        preparar(f, 1, contatos, {{"CON_CPF", "COLUNA 1"}, {"CON_NOME", "COLUNA 2"}},
                 QStringLiteral("CON_CPF"));
        importar(f);
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) || '|' || MAX(CON_NOME) FROM CONTATOS WHERE CON_CPF = "
                                   "'12345678909'")),
              QStringLiteral("1|JOSÉ AÇÚCAR"));
}

TEST_F(TrocaArquivos, RefusalsAndARefusedLine)
{
    // The checks before the question, in order.
    {
        TFrmFerImportar f;
        preparar(f, 0, arquivo(QStringLiteral("x.csv"), "1;A\r\n"), {{"PRO_NOME", "COLUNA 2"}}, QString());
        QString erro;
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Erro"), trocatest::lerMensagem(erro));
        f.BtnSalvarClick();
        EXPECT_EQ(erro, QStringLiteral("Selecione a chave primária!"));
        f.CbChave->setCurrentIndex(0);
        f.EdtArquivo->setText(dir->filePath(QStringLiteral("sumiu.csv")));
        f.BtnSalvarClick();
        EXPECT_EQ(erro, QStringLiteral("O arquivo indicado não existe mais!"));
        f.EdtArquivo->setText(dir->filePath(QStringLiteral("x.csv")));
        f.CbChave->setCurrentIndex(-1);
        f.setColuna(QStringLiteral("PRO_CODBARRAS"), QStringLiteral("fixo"));
        preparar(f, 0, dir->filePath(QStringLiteral("x.csv")), {{"PRO_CODBARRAS", "fixo"}},
                 QStringLiteral("PRO_CODBARRAS"));
        answers.add(QStringLiteral("Importar"), ui::mrOk);
        f.BtnSalvarClick();
        EXPECT_EQ(erro,
                  QStringLiteral("A chave primária não foi configurada para ser importada do arquivo, a "
                                 "importação não poderá prosseguir!"));
        EXPECT_FALSE(dm->ImportandoArquivo);
    }

    // A rule of the database refuses line 3: lines 1 and 2 stay, the import
    // stops with the database's reason, nothing of line 3 is written and the
    // log, which holds the fields that failed, is not made.
    exec(QStringLiteral("CREATE EXCEPTION E_NOME_PROIBIDO 'nome proibido'"));
    exec(QStringLiteral("CREATE TRIGGER T_NOME_PROIBIDO FOR PRODUTOS BEFORE INSERT OR UPDATE AS BEGIN "
                        "IF (NEW.PRO_NOME = 'PROIBIDO') THEN EXCEPTION E_NOME_PROIBIDO; END"));
    TFrmFerImportar f;
    preparar(f, 0,
             arquivo(QStringLiteral("r.csv"),
                     "7892000000001;UM\r\n7892000000002;DOIS\r\n7892000000003;PROIBIDO\r\n"
                     "7892000000004;QUATRO\r\n"),
             {{"PRO_CODBARRAS", "COLUNA 1"}, {"PRO_NOME", "COLUNA 2"}}, QStringLiteral("PRO_CODBARRAS"));
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Importar"), ui::mrOk);
    try {
        f.BtnSalvarClick();
        FAIL() << "no error";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("nome proibido"))) << e.what();
    }
    EXPECT_FALSE(dm->ImportandoArquivo);
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(PRO_NOME, ',') FROM (SELECT PRO_NOME FROM PRODUTOS WHERE "
                                   "PRO_CODBARRAS STARTING WITH '7892' ORDER BY PRO_CODBARRAS)")),
              QStringLiteral("UM,DOIS"));
    EXPECT_FALSE(QFileInfo::exists(caminhoLog()));
}

// A first line of a million separators is no store's export: the column
// list and the import refuse it with the count, and offer no column.
TEST_F(TrocaArquivos, AFileWithTooManyColumnsIsRefusedWithTheCount)
{
    const QString caminho = arquivo(QStringLiteral("largo.csv"), QByteArray(1000000, ';') + "\r\n1;2\r\n");
    const QString esperado =
        QStringLiteral("O arquivo tem 1000000 colunas na primeira linha; a importação "
                       "aceita no máximo 500.\rConfira o separador escolhido e o arquivo.");
    QStringList erros;
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Erro"), [&erros](QDialog &d) {
        if (auto *f = qobject_cast<TFrmDialog *>(&d))
            erros << f->LblMens->text();
        return int(ui::mrOk);
    });
    TFrmFerImportar f;
    preparar(f, 0, caminho, {{"PRO_CODBARRAS", "COLUNA 1"}}, QStringLiteral("PRO_CODBARRAS"));
    EXPECT_TRUE(f.Colunas().isEmpty());
    ASSERT_FALSE(erros.isEmpty());
    EXPECT_EQ(erros.last(), esperado);
    // Nothing is asked and nothing imported.
    erros.clear();
    const QString antes = value(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS"));
    f.BtnSalvarClick();
    EXPECT_EQ(erros, QStringList{esperado});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")), antes);

    // Up to the bound the columns are offered.
    f.EdtArquivo->setText(arquivo(QStringLiteral("500.csv"), QByteArray(500, ';') + "\r\n"));
    f.CbSeparaChange();
    EXPECT_EQ(f.Colunas().size(), 500);
}

// The import opens the file once and reads it through once, its first line
// included; the bar ends full.
TEST_F(TrocaArquivos, TheImportReadsTheFileOnce)
{
    QByteArray conteudo = "BARRAS;NOME;PRECO\r\n";
    for (int i = 1; i <= 1100; ++i)
        conteudo +=
            "78930000" + QByteArray::number(10000 + i) + ";ITEM " + QByteArray::number(i) + ";1.234\r\n";
    const QString caminho = arquivo(QStringLiteral("uma-vez.csv"), conteudo);
    TFrmFerImportar f;
    preparar(f, 0, caminho,
             {{"PRO_CODBARRAS", "COLUNA 1"}, {"PRO_NOME", "COLUNA 2"}, {"PRO_VALOR1", "COLUNA 3"}},
             QStringLiteral("PRO_CODBARRAS"), true);

    const int avisos = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(avisos, 0);
    ASSERT_GE(inotify_add_watch(avisos, QFile::encodeName(caminho).constData(), IN_OPEN), 0);
    QString pergunta, fim;
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Importar"), trocatest::lerMensagem(pergunta));
        answers.add(QStringLiteral("Concluído"), trocatest::lerMensagem(fim));
        f.BtnSalvarClick();
    }
    EXPECT_EQ(fim, QStringLiteral("Processo concluído com sucesso!"));
    int aberturas = 0;
    alignas(inotify_event) char eventos[64 * 1024];
    for (ssize_t n; (n = ::read(avisos, eventos, sizeof eventos)) > 0;)
        for (char *p = eventos; p < eventos + n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(p);
            aberturas += (e->mask & IN_OPEN) ? 1 : 0;
            p += sizeof(inotify_event) + e->len;
        }
    ::close(avisos);
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(pergunta, QStringLiteral("Deseja importar os dados do arquivo?"));
    EXPECT_EQ(f.PB->value(), f.PB->maximum());
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE PRO_CODBARRAS STARTING WITH '78930000'")),
        QStringLiteral("1100"));
    EXPECT_EQ(value(QStringLiteral("SELECT PRO_NOME FROM PRODUTOS WHERE PRO_CODBARRAS = '7893000011100'")),
              QStringLiteral("ITEM 1100"));
}

TEST_F(TrocaArquivos, ExportOfActiveProductsAndOfASelect)
{
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ATIVO = 1 WHERE PRO_CODIGO = 11"));
    const QString simples = dir->filePath(QStringLiteral("produtos.csv"));
    {
        TFrmFerExportar f;
        f.show();
        EXPECT_EQ(f.CbTabela->currentText(), QStringLiteral("PRODUTOS"));
        EXPECT_GT(f.CbCampos->count(), 3);
        f.CbTabela->setCurrentIndex(1);
        f.CbTabelaChange();
        // Only the name and the price.
        for (int i = 0; i < f.CbCampos->count(); ++i) {
            QListWidgetItem *item = f.CbCampos->item(i);
            const TFieldMetric *m = f.FindField(item->text());
            const bool fica = m && (m->DataField == QLatin1String("PRO_VALOR1") ||
                                    m->DataField == QLatin1String("PRO_NOME"));
            item->setCheckState(fica ? Qt::Checked : Qt::Unchecked);
        }
        f.CbSepara->setCurrentIndex(1);
        apptest::saveScreen(&f, QStringLiteral("exportar_janela"));
        QString fim;
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("QFileDialog"), trocatest::escolherArquivos({simples}));
        answers.add(QStringLiteral("Concluído"), trocatest::lerMensagem(fim));
        f.BtnSalvarClick();
        EXPECT_EQ(fim, QStringLiteral("Processo concluído com sucesso!"));
    }
    const QByteArray bytes = testutil::readFile(simples);
    EXPECT_EQ(teste::ConferirEsperado(QStringLiteral("exchange/produtos_ativos.csv"), bytes), QString());
    EXPECT_FALSE(bytes.contains("FORMATACAO"));
    for (const QByteArray &l : bytes.split('\n')) {
        if (!l.isEmpty()) {
            EXPECT_TRUE(l.endsWith(",\r")) << l.constData();
        }
    }

    // The SQL tab: a lower-case select after blanks runs; an update is refused.
    TFrmFerExportar f;
    f.show();
    f.PageControl->setCurrentIndex(1);
    {
        // Saving before a query ran does nothing.
        ui::ModalAnswers nada;
        f.BtnSalvarClick();
        EXPECT_TRUE(nada.opened().isEmpty());
    }
    QString erro;
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Erro"), trocatest::lerMensagem(erro));
        f.MemoSQL->setPlainText(QStringLiteral("  update produtos set pro_nome = 'X'"));
        QTest::keyClick(f.MemoSQL, Qt::Key_F3);
    }
    EXPECT_EQ(erro, QStringLiteral("Execute apenas comandos \"SELECT\" para consultar!"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE PRO_NOME = 'X'")),
              QStringLiteral("0"));

    // A selectable procedure that writes fails in the read-only transaction.
    exec(QStringLiteral(
        "CREATE PROCEDURE P_ESCREVE RETURNS (X INTEGER) AS BEGIN UPDATE PRODUTOS SET PRO_NOME = "
        "'X'; X = 1; SUSPEND; END"));
    f.MemoSQL->setPlainText(QStringLiteral("select * from p_escreve"));
    EXPECT_THROW(f.BtnExecutarClick(), std::exception);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE PRO_NOME = 'X'")),
              QStringLiteral("0"));

    f.MemoSQL->setPlainText(
        QStringLiteral("\n  select pro_codigo, pro_nome, pro_valor1 from produtos order by 1"));
    f.BtnExecutarClick();
    const QString viaSql = dir->filePath(QStringLiteral("sql.csv"));
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("QFileDialog"), trocatest::escolherArquivos({viaSql}));
        answers.add(QStringLiteral("Concluído"), ui::mrOk);
        f.BtnSalvarClick();
    }
    EXPECT_EQ(teste::ConferirEsperado(QStringLiteral("exchange/select.csv"), testutil::readFile(viaSql)),
              QString());

    // "Abrir F4" makes the folder of the saved texts on first use.
    const QString pasta = QFileInfo(vxinifile::programPath()).absolutePath() + QStringLiteral("/sql");
    QDir(pasta).removeRecursively();
    TFrmFerExportar g;
    ui::ModalAnswers cancelar;
    cancelar.add(QStringLiteral("QFileDialog"), ui::mrCancel);
    g.BtnAbrirSQLClick();
    EXPECT_TRUE(QFileInfo(pasta).isDir());
}
// A malformed file: a cell that is not a number is named in the log with its
// line, column and text, and its record takes the other cells; a line whose
// key is longer than the key column (a comma-separated line read with ";")
// matches nothing and is a new record, as the database's own error would
// otherwise stop the import at it and hide the lines after it behind a
// closed table. The clerk is told there were errors and shown the log; the
// mapping, the key and the header choice are there for the next import.
TEST_F(TrocaArquivos, AMalformedFileNamesItsBadCellsAndImportsTheRest)
{
    const QByteArray conteudo = "BARRAS;NOME;CUSTO;PRECO\r\n"
                                "7891000000011;mouse;10,00;20,00\r\n"
                                "7891000000012;teclado;abc;4a5,x0\r\n"
                                "\"7891000000013\",\"cabo usb\",\"3,00\",\"5,00\"\r\n"
                                "7891000000014;monitor;100;150\r\n";
    const QString caminho = arquivo(QStringLiteral("mal.csv"), conteudo);
    const QMap<QString, QString> mapa{{"PRO_CODBARRAS", "COLUNA 1"},
                                      {"PRO_NOME", "COLUNA 2"},
                                      {"PRO_CUSTO", "COLUNA 3"},
                                      {"PRO_VALOR1", "COLUNA 4"}};
    const int antes = value(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt();
    QString fim, tela;
    {
        TFrmFerImportar f;
        preparar(f, 0, caminho, mapa, QStringLiteral("PRO_CODBARRAS"), true);
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Importar"), ui::mrOk);
        answers.add(QStringLiteral("Concluído"), [&](QDialog &d) {
            tela = apptest::saveScreen(&d, QStringLiteral("importar_malformado"));
            return trocatest::lerMensagem(fim)(d);
        });
        f.BtnSalvarClick();
        EXPECT_FALSE(dm->ImportandoArquivo);
    }
    EXPECT_EQ(fim,
              QStringLiteral("Processo concluído, porém com erros!\rAo clicar em OK será exibido o LOG dos "
                             "erros encontrados."));
    EXPECT_FALSE(tela.isEmpty());
    const QString log = caminhoLog();
    EXPECT_EQ(abertos, QStringList{log});
    EXPECT_EQ(
        rtl::fromCp1252(testutil::readFile(log)),
        QStringLiteral("Erro importando linha 2, campo PRO_CUSTO - 'ABC' não é um número válido\r\n"
                       "Erro importando linha 2, campo PRO_VALOR1 - '4A5,X0' não é um número válido\r\n"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt(), antes + 4);
    EXPECT_EQ(value(QStringLiteral(
                  "SELECT LIST(PRO_NOME || ':' || COALESCE(PRO_CUSTO, 0) || ':' || "
                  "COALESCE(PRO_VALOR1, 0), ' ') FROM (SELECT * FROM PRODUTOS WHERE PRO_CODBARRAS "
                  "IN ('7891000000011', '7891000000012', '7891000000014') ORDER BY PRO_CODBARRAS)")),
              QStringLiteral("MOUSE:10.000000:20.000 TECLADO:0.000000:0.000 MONITOR:100.000000:150.000"));

    // The next import starts from the same choices.
    TFrmFerImportar g;
    g.show();
    EXPECT_EQ(g.EdtArquivo->text(), caminho);
    EXPECT_TRUE(g.CkLinha2->isChecked());
    EXPECT_EQ(g.CbChave->currentText(), QStringLiteral("Código de Barras"));
    ASSERT_TRUE(TFrmFerImportar::IMP().Locate(QStringLiteral("IMP_CAMPO"), QStringLiteral("PRO_VALOR1")));
    EXPECT_EQ(TFrmFerImportar::IMP().FieldByName(QStringLiteral("IMP_VALOR")).AsString(),
              QStringLiteral("COLUNA 4"));
}

// The clerk's round on a desktop without a program for text files, through
// the window as the menu opens it: the mapping typed into the grid, F2, the
// question and the closing warning; the log comes up in the program's own
// text window, read-only, its reasons in Portuguese. The file is read as
// plain separated text: a field in quotes is split at the separator inside
// it and keeps its quotes, and a line without a bar code is stored with the
// code the product takes. Opened again, the window shows the same choices.
TEST_F(TrocaArquivos, TheLogIsShownInTheProgramsOwnWindowAndTheChoicesComeBack)
{
    lancador = false;
    const QString caminho = arquivo(QStringLiteral("loja.csv"), "BARRAS;NOME;PRECO\r\n"
                                                                "7891000000031;Fonte 500W;ABC\r\n"
                                                                "7891000000032;\"Gabinete; Preto\";1,00\r\n"
                                                                "7891000000033;Mouse;\"90,00\"\r\n"
                                                                ";Cabo sem codigo;5,00\r\n");
    // Types an entry into the "Coluna a Importar" of a field.
    const auto digitar = [](QDialog &d, const char *campo, const QString &texto) {
        auto *c = d.findChild<QComboBox *>(QStringLiteral("IMP_VALOR_") + QLatin1String(campo));
        ASSERT_TRUE(c && c->lineEdit()) << campo;
        c->lineEdit()->clear();
        QTest::keyClicks(c->lineEdit(), texto);
    };
    const auto tecla = [](QDialog &d, Qt::Key key) {
        QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, key);
    };
    QString fim, log, titulo;
    bool somenteLeitura = false;
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("QFileDialog"), trocatest::escolherArquivos({caminho}));
        answers.add(QStringLiteral("Importar"), ui::mrOk);
        answers.add(QStringLiteral("Concluído"), trocatest::lerMensagem(fim));
        answers.add(QStringLiteral("TFrmMemoEdit"), [&](QDialog &d) {
            auto &janela = static_cast<TFrmMemoEdit &>(d);
            log = janela.Memo->toPlainText();
            titulo = janela.windowTitle();
            somenteLeitura = janela.Memo->isReadOnly() && janela.SomenteLeitura();
            apptest::saveScreen(&d, QStringLiteral("importar_log_sem_lancador"));
            QTest::keyClick(janela.Memo, Qt::Key_F2); // no saving in a text only shown
            QTest::keyClick(janela.Memo, Qt::Key_Escape);
            return d.result();
        });
        answers.add(QStringLiteral("Importação ..."), [&](QDialog &d) {
            auto &f = static_cast<TFrmFerImportar &>(d);
            QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
            EXPECT_EQ(f.EdtArquivo->text(), caminho);
            digitar(d, "PRO_CODBARRAS", QStringLiteral("COLUNA 1"));
            digitar(d, "PRO_NOME", QStringLiteral("COLUNA 2"));
            digitar(d, "PRO_VALOR1", QStringLiteral("COLUNA 3"));
            digitar(d, "PRO_UNIDADE", QStringLiteral("pc"));
            f.CbChave->setCurrentIndex(f.CbChave->findText(QStringLiteral("Código de Barras")));
            QTest::mouseClick(f.CkLinha2, Qt::LeftButton, {}, QPoint(4, f.CkLinha2->height() / 2));
            EXPECT_TRUE(f.CkLinha2->isChecked());
            f.DBGCol->setFocus();
            tecla(d, Qt::Key_F2);
            return d.result();
        });
        TFrmFerImportar f;
        f.ShowModal();
        EXPECT_FALSE(f.isVisible());
    }
    EXPECT_EQ(fim,
              QStringLiteral("Processo concluído, porém com erros!\rAo clicar em OK será exibido o LOG dos "
                             "erros encontrados."));
    EXPECT_EQ(abertos, QStringList{caminhoLog()});
    EXPECT_TRUE(somenteLeitura);
    EXPECT_EQ(titulo, QStringLiteral("importa_log.txt"));
    EXPECT_EQ(
        log, QStringLiteral("Erro importando linha 1, campo PRO_VALOR1 - 'ABC' não é um número válido\n"
                            "Erro importando linha 2, campo PRO_VALOR1 - 'PRETO\"' não é um número válido\n"
                            "Erro importando linha 3, campo PRO_VALOR1 - '\"90,00\"' não é um número válido"))
        << log.toStdString();
    EXPECT_EQ(rtl::fromCp1252(testutil::readFile(caminhoLog())),
              log.replace(QLatin1Char('\n'), "\r\n") + "\r\n");
    EXPECT_EQ(
        value(QStringLiteral("SELECT LIST(PRO_NOME || '|' || PRO_UNIDADE, ' ') FROM (SELECT * FROM PRODUTOS "
                             "WHERE PRO_CODBARRAS STARTING WITH '789100000003' ORDER BY PRO_CODBARRAS)")),
        QStringLiteral("FONTE 500W|PC \"GABINETE|PC MOUSE|PC"));
    EXPECT_EQ(value(QStringLiteral("SELECT IIF(PRO_CODBARRAS = CAST(PRO_CODIGO AS VARCHAR(30)), 'O PROPRIO', "
                                   "PRO_CODBARRAS) FROM PRODUTOS WHERE PRO_NOME = 'CABO SEM CODIGO'")),
              QStringLiteral("O PROPRIO"));

    // The next opening: the same file, header choice, key and mapping, from
    // the section IMPORTAR of the program's settings.
    EXPECT_EQ(LoadConfig(QStringLiteral("IMPORTAR"), QStringLiteral("ARQUIVO"), QString()).toString(),
              caminho);
    EXPECT_TRUE(LoadConfig(QStringLiteral("IMPORTAR"), QStringLiteral("LINHA2"), false).toBool());
    EXPECT_EQ(LoadConfig(QStringLiteral("IMPORTAR"), QStringLiteral("PRO_NOME"), QString()).toString(),
              QStringLiteral("COLUNA 2"));
    QString chave, coluna, unidade;
    bool linha2 = false;
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Importação ..."), [&](QDialog &d) {
            auto &f = static_cast<TFrmFerImportar &>(d);
            chave = f.CbChave->currentText();
            linha2 = f.CkLinha2->isChecked();
            coluna = d.findChild<QComboBox *>(QStringLiteral("IMP_VALOR_PRO_VALOR1"))->currentText();
            unidade = d.findChild<QComboBox *>(QStringLiteral("IMP_VALOR_PRO_UNIDADE"))->currentText();
            EXPECT_EQ(f.EdtArquivo->text(), caminho);
            tecla(d, Qt::Key_Escape);
            return d.result();
        });
        TFrmFerImportar f;
        f.ShowModal();
    }
    EXPECT_EQ(chave, QStringLiteral("Código de Barras"));
    EXPECT_TRUE(linha2);
    EXPECT_EQ(coluna, QStringLiteral("COLUNA 3"));
    EXPECT_EQ(unidade, QStringLiteral("pc"));
}
