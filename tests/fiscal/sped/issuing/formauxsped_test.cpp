// The SPED Fiscal window on the store fixture: its controls on a fixed clock,
// the refusals before a file is started, the files of a month of 2020 and of
// 2024 against their golden copies (every line's fields counted from the
// layout table and block 9 counted again from the file), a company without
// municipality, and the statements one file costs whatever the number of
// products.
#include "appfixture.h"
#include "efdblocos_teste.h"
#include "esperados.h"
#include "formauxsped.h"
#include "raduspedfiscal.h"
#include "testutil.h"
#include "vx_controls.h"
#include "vx_dialog_form.h"

#include "platform/db/statementcount.h"
#include "platform/db/vxdb.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using efdteste::EfdLido;

// The lines of one register type, as fields.
QList<QStringList> linhasDe(const EfdLido &a, const QString &reg)
{
    QList<QStringList> out;
    for (const QStringList &l : a.linhas)
        if (l.value(0) == reg)
            out << l;
    return out;
}

// A number of the file ("1234,56") as hundredths.
qint64 centavos(const QString &campo)
{
    QString t = campo;
    t.remove(QLatin1Char(','));
    return t.toLongLong();
}

class SpedJanela : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        attachQueryModule();
        for (const QString &sql : apptest::statementsOf(testutil::fixture(QStringLiteral("sped/loja_sped.sql"))))
            exec(sql);
        // Accented names through the program's own connection, as bound
        // values: the file must carry them as Windows-1252 bytes.
        vxdb::Query nomes(&dm->BaseDados, &dm->DBTrans);
        nomes.setSQL(QStringLiteral("UPDATE PRODUTOS SET PRO_NOME = :N WHERE PRO_CODIGO = :C"));
        for (const auto &[codigo, nome] : {std::pair{902, "MOUSE | USB ÓPTICO"}, std::pair{903, "PLACA-MÃE ATX"},
                                           std::pair{905, "PASTA TÉRMICA"}, std::pair{907, "FORMATAÇÃO"}}) {
            nomes.ParamByName(QStringLiteral("N")).setAsString(QString::fromUtf8(nome));
            nomes.ParamByName(QStringLiteral("C")).setAsInteger(codigo);
            nomes.ExecSQL();
        }
        dm->DBTrans.CommitRetaining();
    }

    // The save dialog answered with a file of the test's folder.
    static ui::ModalAnswer salvarEm(const QString &caminho)
    {
        return [caminho](QDialog &d) {
            auto &fd = static_cast<QFileDialog &>(d);
            fd.setDirectory(QFileInfo(caminho).path());
            if (auto *nome = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                nome->setText(QFileInfo(caminho).fileName());
            return int(QDialog::Accepted);
        };
    }

    // The text of a message dialog, kept as it is answered.
    static ui::ModalAnswer lerMensagem(QString &texto, bool *comoErro = nullptr)
    {
        return [&texto, comoErro](QDialog &d) {
            if (auto *f = qobject_cast<TFrmDialog *>(&d)) {
                texto = f->LblMens->text();
                if (comoErro)
                    *comoErro = f->ImError->isVisibleTo(f);
            }
            return ui::mrOk;
        };
    }

    void periodo(TFrmAuxSped &f, const QDate &inicio, const QDate &fim)
    {
        f.EdtInicio->setValue(inicio);
        f.EdtFim->setValue(fim);
    }

    // One generation, the dialogs answered; the file's bytes. The click ends
    // with the one closing message, whatever the file holds.
    QByteArray gerar(TFrmAuxSped &f, const QString &nome)
    {
        const QString caminho = dir->filePath(nome);
        QString fim;
        {
            ui::ModalAnswers answers;
            answers.add(QStringLiteral("QFileDialog"), salvarEm(caminho));
            answers.add(QStringLiteral("Concluído"), [&fim](QDialog &d) {
                apptest::saveScreen(&d, QStringLiteral("sped_concluido"));
                return lerMensagem(fim)(d);
            });
            // F2 itself is driven by the refusals' test; here the click.
            f.BtnGerarClick();
            QStringList janelas;
            for (const ui::OpenedWindow &w : answers.opened()) {
                EXPECT_TRUE(w.answered) << w.title.toStdString();
                janelas << w.title;
            }
            EXPECT_EQ(janelas.size(), 2) << janelas.join(", ").toStdString();
        }
        EXPECT_EQ(fim, QStringLiteral("Processo concluído!\rArquivo salvo em ") + caminho);
        return testutil::readFile(caminho);
    }
};

} // namespace

TEST_F(SpedJanela, OpensOnThePreviousMonthWithItsOptions)
{
    rtl::TestClock relogio(QDateTime(QDate(2021, 3, 15), QTime(10, 0)));
    TFrmAuxSped f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));

    EXPECT_EQ(f.windowTitle(), QStringLiteral("SPED Fiscal"));
    EXPECT_EQ(f.EdtInicio->GetValueDate().date(), QDate(2021, 2, 1));
    EXPECT_EQ(f.EdtFim->GetValueDate().date(), QDate(2021, 2, 28));
    EXPECT_EQ(f.EdtInicio->text(), QStringLiteral("01/02/2021"));
    const struct
    {
        QCheckBox *caixa;
        const char *texto;
        bool marcada;
    } caixas[] = {
        {f.CkBlocoH, "Gerar bloco H - Inventário (registros H005, H010)", false},
        {f.CkBlocoK, "Gerar bloco K - Estoque (registros K100, K200)", true},
        {f.CkProducao, "Incluir registro de produção (K230) e consumo de insumos (K235)", true},
        {f.CkBloco0, "Gerar bloco 0 com identificação dos itens e das unidades (registros 0000, 0190, 0200)", true},
    };
    for (const auto &c : caixas) {
        EXPECT_EQ(c.caixa->text(), QString::fromUtf8(c.texto));
        EXPECT_EQ(c.caixa->isChecked(), c.marcada) << c.texto;
    }
    ASSERT_EQ(f.Observacoes.size(), 4);
    EXPECT_TRUE(f.Observacoes[0]->text().startsWith(QStringLiteral("Observação importante:")));
    EXPECT_TRUE(f.Observacoes[3]->text().endsWith(QStringLiteral("alíquota d ICMS no registro 200.")));
    EXPECT_EQ(f.BtnGerar->Caption(), QStringLiteral("GERAR F2"));
    EXPECT_EQ(f.BtnFechar->Caption(), QStringLiteral("FECHAR ESC"));

    // The production follows the stock block.
    EXPECT_TRUE(f.CkProducao->isEnabled());
    QTest::mouseClick(f.CkBlocoK, Qt::LeftButton);
    EXPECT_FALSE(f.CkProducao->isEnabled());
    QTest::mouseClick(f.CkBlocoK, Qt::LeftButton);
    EXPECT_TRUE(f.CkProducao->isEnabled());

    const QString png = apptest::saveScreen(&f, QStringLiteral("sped_janela"));
    EXPECT_TRUE(QFileInfo(png).size() > 0);

    // Esc closes the window through "FECHAR ESC".
    QTest::keyClick(f.EdtInicio, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.ModalResult(), ui::mrCancel);
}

TEST_F(SpedJanela, RefusesBeforeAskingForTheFile)
{
    const struct
    {
        const char *caso;
        std::function<void(TFrmAuxSped &)> preparar;
        const char *mensagem;
        const char *foco; // the control that takes the focus, if any
    } casos[] = {
        {"sem início", [](TFrmAuxSped &f) { f.EdtInicio->setValue(QVariant()); }, "Informe a data inicial!",
         "EdtInicio"},
        {"sem fim", [](TFrmAuxSped &f) { f.EdtFim->setValue(QVariant()); }, "Informe a data final!", "EdtFim"},
        {"sem bloco",
         [](TFrmAuxSped &f) {
             f.CkBlocoH->setChecked(false);
             f.CkBlocoK->setChecked(false);
         },
         "É necessário marcar pelo menos um dos blocos para gerar o arquivo!", nullptr},
    };
    for (const auto &c : casos) {
        TFrmAuxSped f;
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.BtnFechar->setFocus();
        c.preparar(f);
        QString mensagem;
        const quint64 antes = vxdb::StatementsRun();
        {
            ui::ModalAnswers answers;
            answers.add(QStringLiteral("Erro"), lerMensagem(mensagem));
            QTest::keyClick(f.BtnFechar, Qt::Key_F2);
            ASSERT_EQ(answers.opened().size(), 1) << c.caso;
            EXPECT_EQ(answers.opened().first().title, QStringLiteral("Erro")) << c.caso;
        }
        EXPECT_EQ(mensagem, QString::fromUtf8(c.mensagem)) << c.caso;
        if (c.foco) {
            EXPECT_EQ(f.focusWidget() ? f.focusWidget()->objectName() : QString(), QString::fromLatin1(c.foco))
                << c.caso;
        }
        EXPECT_EQ(vxdb::StatementsRun(), antes) << c.caso;
        EXPECT_TRUE(f.isVisible()) << c.caso;
    }

    // A cancelled save dialog ends the click without a word, whatever the
    // period: one of two months, of two years or ending before it starts is
    // the user's to choose (the file's own checks do not stop it).
    const QDate periodos[][2] = {{QDate(2020, 3, 1), QDate(2020, 3, 31)},
                                 {QDate(2020, 3, 1), QDate(2020, 4, 30)},
                                 {QDate(2019, 3, 1), QDate(2020, 3, 31)},
                                 {QDate(2020, 4, 1), QDate(2020, 3, 31)}};
    for (const auto &p : periodos) {
        TFrmAuxSped f;
        periodo(f, p[0], p[1]);
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("QFileDialog"), ui::mrCancel);
        f.BtnGerarClick();
        ASSERT_EQ(answers.opened().size(), 1) << p[1].toString().toStdString();
        EXPECT_EQ(answers.opened().first().className, QStringLiteral("QFileDialog"));
        EXPECT_EQ(f.SPEDFiscal()->Bloco_0()->GetRegistro0000()->NOME, QString());
    }
}

// F2 pressed with the cursor still in the end date: the date just typed is
// the one checked, not the one the field had before the typing.
TEST_F(SpedJanela, F2InTheEndDateChecksTheDateJustTyped)
{
    const struct
    {
        const char *caso;
        QVariant fimAntes;
        const char *digitado;
        const char *mensagem; // nullptr: no refusal, the save dialog opens
    } casos[] = {
        {"fim digitado no campo vazio", QVariant(), "31032020", nullptr},
        {"fim trocado por outro", QDate(2020, 4, 30), "31032020", nullptr},
        {"fim apagado", QDate(2020, 3, 31), "        ", "Informe a data final!"},
    };
    for (const auto &c : casos) {
        TFrmAuxSped f;
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        QApplication::setActiveWindow(&f);
        f.EdtInicio->setValue(QDate(2020, 3, 1));
        f.EdtFim->setValue(c.fimAntes);
        f.CkBlocoH->setChecked(true);
        f.EdtFim->setFocus();
        ASSERT_TRUE(f.EdtFim->hasFocus()) << c.caso;
        QTest::keyClick(f.EdtFim, Qt::Key_Home);
        QTest::keyClicks(f.EdtFim, QString::fromLatin1(c.digitado));
        ASSERT_EQ(f.EdtFim->text().remove(QLatin1Char('/')).trimmed(), QString::fromLatin1(c.digitado).trimmed())
            << c.caso;

        QString mensagem;
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Erro"), lerMensagem(mensagem));
        answers.add(QStringLiteral("QFileDialog"), ui::mrCancel);
        QTest::keyClick(f.EdtFim, Qt::Key_F2);
        ASSERT_EQ(answers.opened().size(), 1) << c.caso;
        if (c.mensagem) {
            EXPECT_EQ(answers.opened().first().title, QStringLiteral("Erro")) << c.caso;
            EXPECT_EQ(mensagem, QString::fromUtf8(c.mensagem)) << c.caso;
        } else {
            EXPECT_EQ(answers.opened().first().className, QStringLiteral("QFileDialog")) << c.caso;
            EXPECT_TRUE(mensagem.isEmpty()) << c.caso << ": " << mensagem.toStdString();
        }
        // The field keeps the date typed.
        EXPECT_EQ(f.EdtFim->GetValueDate().date(),
                  QDate::fromString(QString::fromLatin1(c.digitado), QStringLiteral("ddMMyyyy")))
            << c.caso;
    }
}

TEST_F(SpedJanela, MonthFilesOf2020And2024MatchTheirGoldenCopies)
{
    const struct
    {
        QDate inicio, fim;
        TRADuVersaoLeiaute versao;
        const char *arquivo;
    } meses[] = {
        {QDate(2020, 3, 1), QDate(2020, 3, 31), vlVersao014, "sped/efd_2020_03.txt"},
        {QDate(2024, 5, 1), QDate(2024, 5, 31), vlVersao018, "sped/efd_2024_05.txt"},
    };
    for (const auto &m : meses) {
        SCOPED_TRACE(m.arquivo);
        TFrmAuxSped f;
        f.show();
        periodo(f, m.inicio, m.fim);
        f.CkBlocoH->setChecked(true);
        EXPECT_EQ(f.VersaoLeiaute(), m.versao);
        const QByteArray bytes = gerar(f, QStringLiteral("efd.txt"));
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(teste::ConferirEsperado(QString::fromLatin1(m.arquivo), bytes), QString());
        EXPECT_EQ(f.PB->value(), f.PB->maximum());

        // The file as another program reads it.
        const EfdLido a = efdteste::lerEfd(dir->filePath(QStringLiteral("efd.txt")));
        efdteste::conferirCampos(a.brutas, m.versao, m.inicio);
        efdteste::conferirTotais(a);
        EXPECT_EQ(a.blocos, QStringLiteral("0BCDEGHK19"));
        const QStringList r0000 = linhasDe(a, "0000").value(0);
        EXPECT_EQ(r0000.value(1), TextoVersaoLeiaute(m.versao));
        EXPECT_EQ(r0000.value(3), m.inicio.toString("ddMMyyyy"));
        EXPECT_EQ(r0000.value(6), QStringLiteral("11222333000181"));
        EXPECT_EQ(r0000.value(10), QStringLiteral("4106902"));
        // The complementary data are not filled: the register goes out empty.
        EXPECT_EQ(linhasDe(a, "0005").value(0), (QStringList{"0005", "", "00000000", "", "", "", "", "", "", ""}));
        // Windows-1252 bytes, and the "|" of a name gone from its field.
        EXPECT_TRUE(bytes.contains(rtl::toCp1252(QStringLiteral("|902|MOUSE  USB ÓPTICO|"))));
        EXPECT_FALSE(bytes.contains("\xC3\x93"));

        // One unit per text as the products carry it, in the order of the
        // products' names: "UN " is a unit of its own with the code of "UN",
        // and the product without unit adds one with an empty code.
        QStringList unidades;
        for (const QStringList &l : linhasDe(a, "0190"))
            unidades << l.value(1) + "=" + l.value(2);
        EXPECT_EQ(unidades, (QStringList{"=", "UN=UN", "UN=UN", "CX 24=CX 24", "CX 12=CX 12", "PC=PC"}));
        QMap<QString, QString> itens;
        for (const QStringList &l : linhasDe(a, "0200"))
            itens[l.value(1)] = l.value(3) + "/" + l.value(5) + "/" + l.value(6) + "/" + l.value(7);
        EXPECT_EQ(itens.value("901"), QStringLiteral("7890000000017/UN/00/85444200"));
        EXPECT_EQ(itens.value("902"), QStringLiteral("7890000000031/UN/00/84716053"));
        EXPECT_EQ(itens.value("903"), QStringLiteral("/PC/01/84733041"));
        EXPECT_EQ(itens.value("904"), QStringLiteral("/UN/04/84714100"));
        EXPECT_EQ(itens.value("906"), QStringLiteral("/CX 24/01/73181500"));
        EXPECT_EQ(itens.value("905"), QStringLiteral("/CX 12/00/34039900"));
        EXPECT_FALSE(itens.contains("907"));
        EXPECT_FALSE(itens.contains("908"));

        // The inventory's total is the sum of its items as written.
        qint64 soma = 0;
        for (const QStringList &l : linhasDe(a, "H010"))
            soma += centavos(l.value(5));
        EXPECT_EQ(centavos(linhasDe(a, "H005").value(0).value(2)), soma);

        // Every finished production of the product, whatever its date,
        // without dates or document; 1003 is not finished.
        const QStringList k230 = {"K230", "", "", "", "904"};
        EXPECT_EQ(linhasDe(a, "K230"),
                  (QList<QStringList>{k230 + QStringList{"2,000000"}, k230 + QStringList{"1,000000"},
                                      k230 + QStringList{"1,000000"}}));
        if (m.versao == vlVersao014) {
            // What each used, keyed by the production's code alone or with
            // "PRD" before it.
            QStringList k235;
            for (const QStringList &l : linhasDe(a, "K235"))
                k235 << l.mid(1).join(QLatin1Char('/'));
            EXPECT_TRUE(k235.contains(QStringLiteral("28022020/903/1,000000/"))) << k235.join(' ').toStdString();
            EXPECT_TRUE(k235.contains(QStringLiteral("06052024/905/0,500000/"))) << k235.join(' ').toStdString();
            EXPECT_TRUE(linhasDe(a, "K010").isEmpty());
        } else {
            // Layout 018 with the untouched K010: its short form, without K235.
            EXPECT_EQ(linhasDe(a, "K010").value(0).value(1), QStringLiteral("0"));
            EXPECT_TRUE(linhasDe(a, "K235").isEmpty());
        }
        // Negative stock goes out as it is.
        EXPECT_TRUE(linhasDe(a, "K200").contains(
            QStringList{"K200", m.fim.toString("ddMMyyyy"), "910", m.versao == vlVersao014 ? "-2,000" : "3,000", "0", ""}));

        // A second click of the same window writes the same file.
        EXPECT_EQ(gerar(f, QStringLiteral("efd2.txt")), bytes);
    }
}

// A month of 2026 claims layout 020; a year the version table does not have
// yet is written with that last version.
TEST_F(SpedJanela, YearPastTheVersionTableTakesTheLastVersion)
{
    const QDate meses[][2] = {{QDate(2026, 1, 1), QDate(2026, 1, 31)}, {QDate(2027, 2, 1), QDate(2027, 2, 28)}};
    for (const auto &m : meses) {
        SCOPED_TRACE(m[0].year());
        TFrmAuxSped f;
        f.show();
        periodo(f, m[0], m[1]);
        EXPECT_EQ(f.VersaoLeiaute(), vlVersao020);
        const QByteArray bytes = gerar(f, QStringLiteral("efd.txt"));
        ASSERT_FALSE(bytes.isEmpty());
        const EfdLido a = efdteste::lerEfd(dir->filePath(QStringLiteral("efd.txt")));
        efdteste::conferirCampos(a.brutas, vlVersao020, m[0]);
        efdteste::conferirTotais(a);
        EXPECT_EQ(linhasDe(a, "0000").value(0).value(1), QStringLiteral("020"));
    }
}

TEST_F(SpedJanela, WithoutBlock0OrProductionRegister0000KeepsOnlyThePeriod)
{
    // Without block 0 the company's city is not looked up either.
    exec(QStringLiteral("UPDATE REGISTRO SET REG_CIDADE = 'VILA QUE NAO EXISTE' WHERE REG_CODIGO = 1"));
    TFrmAuxSped f;
    f.show();
    periodo(f, QDate(2024, 5, 1), QDate(2024, 5, 31));
    f.CkBloco0->setChecked(false);
    f.CkProducao->setChecked(false);
    gerar(f, QStringLiteral("efd.txt"));
    const EfdLido a = efdteste::lerEfd(dir->filePath(QStringLiteral("efd.txt")));
    efdteste::conferirTotais(a);
    // The file is written in the form of the version it claims.
    efdteste::conferirCampos(a.brutas, vlVersao001, QDate(2024, 5, 1));
    EXPECT_EQ(linhasDe(a, "0000").value(0),
              (QStringList{"0000", "001", "0", "01052024", "31052024", "", "", "", "", "", "0000000", "", "", "A", "0"}));
    EXPECT_EQ(linhasDe(a, "0001").value(0).value(1), QStringLiteral("1"));
    EXPECT_TRUE(linhasDe(a, "0190").isEmpty());
    EXPECT_TRUE(linhasDe(a, "0200").isEmpty());
    EXPECT_TRUE(linhasDe(a, "H005").isEmpty());
    EXPECT_TRUE(linhasDe(a, "K230").isEmpty());
    EXPECT_EQ(linhasDe(a, "K200").size(), 8);
    EXPECT_TRUE(f.Unidades().empty());
}

TEST_F(SpedJanela, CompanyCityWithoutIbgeCodeWritesNoFile)
{
    exec(QStringLiteral("UPDATE REGISTRO SET REG_CIDADE = 'VILA QUE NAO EXISTE' WHERE REG_CODIGO = 1"));
    TFrmAuxSped f;
    periodo(f, QDate(2020, 3, 1), QDate(2020, 3, 31));
    const QString caminho = dir->filePath(QStringLiteral("efd.txt"));
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("QFileDialog"), salvarEm(caminho));
    try {
        f.BtnGerarClick();
        FAIL() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A cidade/uf informada no registro do sistema é inválida!\rCIDADE: VILA "
                                              "QUE NAO EXISTE\rUF: PR"));
    }
    EXPECT_FALSE(QFileInfo::exists(caminho));
    EXPECT_EQ(QDir(dir->path()).entryList(QStringList{"*efd*"}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(f.SPEDFiscal()->ArquivoIniciado());
    EXPECT_EQ(f.SPEDFiscal()->Bloco_0()->GetRegistro0000()->NOME, QString());
}

TEST_F(SpedJanela, StatementsPerFileDoNotGrowWithTheProducts)
{
    auto produtos = [this](int de, int ate) {
        exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <= %2) DO BEGIN "
                            "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_UNIDADE, PRO_ATIVO, PRO_ESTOQUE, "
                            "PRO_CUSTO, PRO_NCM) VALUES (:I, 'PRODUTO ' || :I, 1 + MOD(:I, 4), 'UN', 0, 0, 2, "
                            "'84716053'); "
                            "INSERT INTO PRODUTOSCOD (PRO_CODIGO, PRC_GTINTRIB, PRC_DATA) VALUES (:I, '789' || :I, "
                            "DATE '2020-01-01'); "
                            "INSERT INTO ESTOQUECONTA (ESC_CODIGO, PRO_CODIGO, ESC_DATA, ESC_TIPO, ESC_ID, ESC_ID2, "
                            "ESC_QTDE, ESC_CUSTO, ESC_ACERTAR) VALUES (GEN_ID(GEN_ESTOQUECONTA_ID, 1), :I, "
                            "DATE '2020-02-01', 1, 'ENT' || :I, :I, 3, 2, 0); I = I + 1; END END")
                 .arg(de)
                 .arg(ate));
    };
    auto statements = [this](int esperados) {
        TFrmAuxSped f;
        periodo(f, QDate(2020, 3, 1), QDate(2020, 3, 31));
        f.CkBlocoH->setChecked(true);
        const quint64 antes = vxdb::StatementsRun();
        gerar(f, QStringLiteral("efd.txt"));
        const quint64 gastos = vxdb::StatementsRun() - antes;
        const EfdLido a = efdteste::lerEfd(dir->filePath(QStringLiteral("efd.txt")));
        EXPECT_EQ(a.porRegistro.value("H010"), esperados);
        EXPECT_EQ(a.porRegistro.value("K200"), esperados);
        return gastos;
    };
    // The data case checks the database's character set once, at its first
    // list: a cost of the run, paid here before counting.
    statements(8);
    produtos(20001, 20010);
    const quint64 com10 = statements(10 + 8);
    produtos(20011, 21000);
    const quint64 com1000 = statements(1000 + 8);
    EXPECT_EQ(com10, com1000);
    EXPECT_LE(com1000, 4u);
}

TEST(TFrmAuxSped, UnitsAreFoundByTheirExactText)
{
    TFrmAuxSped f;
    for (const char *u : {"UN", "UN ", " UN", "", "  ", "PC", "CAIXA", "PC", "UN", ""})
        f.AdicionarUnidade(QString::fromLatin1(u));
    QStringList codigos;
    for (const TSPED190 &u : f.Unidades())
        codigos << u.Codigo + "=" + u.Unidade;
    // A text already listed adds nothing; one with an empty code is added
    // each time it is met.
    EXPECT_EQ(codigos, (QStringList{"UN=UN", "UN=UN ", "UN= UN", "=", "=  ", "PC=PC", "CAIXA=CAIXA", "="}));
    EXPECT_EQ(f.CodigoUnidade(QStringLiteral("UN ")), QStringLiteral("UN"));
    EXPECT_EQ(f.CodigoUnidade(QStringLiteral("UN  ")), QString());
    EXPECT_EQ(f.CodigoUnidade(QString()), QString());
}
