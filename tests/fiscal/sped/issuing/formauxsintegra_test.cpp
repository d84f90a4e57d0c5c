// The Sintegra window on the store fixture: its controls, the refusals after
// the file was chosen, the file of March 2020 against its golden copy (every
// line 126 characters, the 90 totals recounted), every note of the period
// declared with its situation, an empty period, a failed click that leaves
// nothing for the next one, and the statements one file costs whatever the
// number of notes.
#include "appfixture.h"
#include "efdblocos_teste.h"
#include "esperados.h"
#include "formauxsintegra.h"
#include "radusintegra.h"
#include "sintegra_teste.h"
#include "testutil.h"
#include "vx_controls.h"
#include "vx_dialog_form.h"

#include "platform/db/statementcount.h"
#include "platform/db/vxdb.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using sintegrateste::ArquivoLido;

class SintegraJanela : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        for (const char *f : {"sped/loja_sped.sql", "sped/loja_sintegra.sql"})
            for (const QString &sql : apptest::statementsOf(testutil::fixture(QString::fromLatin1(f))))
                exec(sql);
        // Accented names through the program's own connection, as bound
        // values: the file carries them as Windows-1252.
        vxdb::Query nomes(&dm->BaseDados, &dm->DBTrans);
        nomes.setSQL(QStringLiteral("UPDATE PRODUTOS SET PRO_NOME = :N WHERE PRO_CODIGO = :C"));
        for (const auto &[codigo, nome] :
             {std::pair{902, "MOUSE | USB ÓPTICO"}, std::pair{903, "PLACA-MÃE ATX"},
              std::pair{905, "PASTA TÉRMICA"}}) {
            nomes.ParamByName(QStringLiteral("N")).setAsString(QString::fromUtf8(nome));
            nomes.ParamByName(QStringLiteral("C")).setAsInteger(codigo);
            nomes.ExecSQL();
        }
        dm->DBTrans.CommitRetaining();
    }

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

    static ui::ModalAnswer lerMensagem(QString &texto)
    {
        return [&texto](QDialog &d) {
            if (auto *f = qobject_cast<TFrmDialog *>(&d))
                texto = f->LblMens->text();
            return ui::mrOk;
        };
    }

    static void periodo(TFrmAuxSintegra &f, const QDate &inicio, const QDate &fim,
                        const QDate &inventario = {})
    {
        f.EdtInicio->setValue(inicio);
        f.EdtFim->setValue(fim);
        if (inventario.isValid()) {
            f.EdtData74->setValue(inventario);
            f.CkReg74->setChecked(true);
        }
    }

    // One generation with the dialogs answered; the file read back.
    ArquivoLido gerar(TFrmAuxSintegra &f, const QString &nome = QStringLiteral("sintegra.txt"),
                      QString *conclusao = nullptr)
    {
        const QString caminho = dir->filePath(nome);
        QString fim;
        {
            ui::ModalAnswers answers;
            answers.add(QStringLiteral("QFileDialog"), salvarEm(caminho));
            answers.add(QStringLiteral("Concluído"), lerMensagem(fim));
            f.BtnGerarClick();
            for (const ui::OpenedWindow &w : answers.opened())
                EXPECT_TRUE(w.answered) << w.title.toStdString();
        }
        if (conclusao)
            *conclusao = fim;
        return sintegrateste::ler(caminho);
    }

    static QStringList doTipo(const ArquivoLido &a, const char *tipo)
    {
        QStringList out;
        for (const QString &l : a.linhas)
            if (l.startsWith(QLatin1String(tipo)))
                out << l;
        return out;
    }
};

} // namespace

TEST_F(SintegraJanela, OpensWithItsListsAndKeys)
{
    TFrmAuxSintegra f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Gerador do SINTEGRA"));
    EXPECT_EQ(f.CbConvenio->currentText(), QStringLiteral("3 - Convênio 57/95 Alt. 76/03"));
    EXPECT_EQ(f.CbFinalidade->currentText(), QStringLiteral("1 - Normal"));
    EXPECT_EQ(f.CbNatureza->currentText(), QStringLiteral("3 - Totalidade das operações do informante"));
    EXPECT_EQ(f.CbConvenio->count(), 3);
    EXPECT_EQ(f.CbFinalidade->itemText(2), QStringLiteral("5 - Desfazimento de Arquivo"));
    EXPECT_EQ(f.EdtCodAnt->text(), QStringLiteral("1"));
    EXPECT_FALSE(f.CkReg74->isChecked());
    EXPECT_EQ(f.CkReg74->text(), QStringLiteral("Gerar registro 74 (inventário)"));
    EXPECT_EQ(f.BtnGerar->Caption(), QStringLiteral("GERAR F2"));
    EXPECT_EQ(f.BtnCancelar->Caption(), QStringLiteral("CANCELAR ESC"));

    // Typed text becomes upper case and stops at 28 characters.
    f.EdtResponsavel->setFocus();
    QTest::keyClicks(f.EdtResponsavel, QStringLiteral("joao da silva contador da loja"));
    EXPECT_EQ(f.EdtResponsavel->text(), QStringLiteral("JOAO DA SILVA CONTADOR DA LO"));

    const QString png = apptest::saveScreen(&f, QStringLiteral("sintegra_janela"));
    EXPECT_GT(QFileInfo(png).size(), 0);

    // F2 asks for the file; a cancelled dialog ends the click without a word.
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("QFileDialog"), ui::mrCancel);
        QTest::keyClick(f.EdtResponsavel, Qt::Key_F2);
        ASSERT_EQ(answers.opened().size(), 1);
    }
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(f.EdtResponsavel, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.ModalResult(), ui::mrCancel);
}

TEST_F(SintegraJanela, MissingDatesAreRefusedAfterTheFileIsChosen)
{
    const struct
    {
        const char *caso;
        std::function<void(TFrmAuxSintegra &)> preparar;
        const char *mensagem;
        const char *foco;
    } casos[] = {
        {"sem início", [](TFrmAuxSintegra &f) { f.EdtInicio->setValue(QVariant()); },
         "Preencha a data inicial!", "EdtInicio"},
        {"sem fim", [](TFrmAuxSintegra &f) { f.EdtFim->setValue(QVariant()); }, "Preencha a data final!",
         "EdtFim"},
        {"74 sem data", [](TFrmAuxSintegra &f) { f.CkReg74->setChecked(true); },
         "Preencha a data do registro 74!", "EdtData74"},
    };
    for (const auto &c : casos) {
        TFrmAuxSintegra f;
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        periodo(f, QDate(2020, 3, 1), QDate(2020, 3, 31));
        c.preparar(f);
        f.BtnCancelar->setFocus();
        QString mensagem;
        const quint64 antes = vxdb::StatementsRun();
        {
            ui::ModalAnswers answers;
            answers.add(QStringLiteral("QFileDialog"), salvarEm(dir->filePath(QStringLiteral("s.txt"))));
            answers.add(QStringLiteral("Erro"), lerMensagem(mensagem));
            QTest::keyClick(f.BtnCancelar, Qt::Key_F2);
            ASSERT_EQ(answers.opened().size(), 2) << c.caso;
        }
        EXPECT_EQ(mensagem, QString::fromUtf8(c.mensagem)) << c.caso;
        EXPECT_EQ(f.focusWidget() ? f.focusWidget()->objectName() : QString(), QString::fromLatin1(c.foco))
            << c.caso;
        EXPECT_EQ(vxdb::StatementsRun(), antes) << c.caso;
        EXPECT_FALSE(QFileInfo::exists(dir->filePath(QStringLiteral("s.txt")))) << c.caso;
        EXPECT_TRUE(f.isVisible()) << c.caso;
    }

    // Without the inventory an empty inventory date is fine.
    TFrmAuxSintegra f;
    periodo(f, QDate(2020, 3, 1), QDate(2020, 3, 31));
    EXPECT_FALSE(gerar(f).linhas.isEmpty());
}

TEST_F(SintegraJanela, MarchFileMatchesItsGoldenCopy)
{
    TFrmAuxSintegra f;
    f.show();
    periodo(f, QDate(2020, 3, 1), QDate(2020, 3, 31), QDate(2020, 2, 29));
    f.EdtResponsavel->setText(QStringLiteral("MARIA CONTADORA"));
    f.EdtCodAnt->setText(QStringLiteral("2"));
    f.CbFinalidade->setCurrentIndex(1);
    QString conclusao;
    const ArquivoLido a = gerar(f, QStringLiteral("sintegra.txt"), &conclusao);
    EXPECT_EQ(conclusao, QStringLiteral("Arquivo gerado com sucesso!"));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(teste::ConferirEsperado(QStringLiteral("sped/sintegra_janela_2020_03.txt"), a.bytes),
              QString());

    // Every record of the store's file is 126 characters.
    for (const QString &l : a.linhas)
        EXPECT_EQ(l.size(), 126) << l.toStdString();
    sintegrateste::conferirTotais(a);
    EXPECT_TRUE(a.bytes.contains(rtl::toCp1252(QStringLiteral("PASTA TÉRMICA"))));
    EXPECT_FALSE(a.bytes.contains("\xC3\x89"));
    // The draft without a number, 107, 103, 102 and 101: none of April, none
    // without a contact.
    EXPECT_EQ(f.PB->value(), 5);

    // Header codes: agreement 3, nature 3, purpose 2; the phone as the
    // company keeps it, without its punctuation.
    EXPECT_EQ(a.linhas.value(0).right(3), QStringLiteral("332"));
    EXPECT_TRUE(a.linhas.value(1).contains(QStringLiteral("MARIA CONTADORA")));
    EXPECT_TRUE(a.linhas.value(1).endsWith(QStringLiteral("004133334444")));

    // A 50 only for the notes with ICMS: 103 and 101, highest number first.
    const QStringList r50 = doTipo(a, "50");
    ASSERT_EQ(r50.size(), 2);
    auto numero = [](const QString &l) { return l.mid(45, 6); };
    EXPECT_EQ(numero(r50[0]), QStringLiteral("000103"));
    EXPECT_EQ(numero(r50[1]), QStringLiteral("000101"));
    // Note 103: cancelled, CFOP of its first item with the dot gone, the rate
    // of its second item.
    const QString n103 = r50[0];
    EXPECT_EQ(n103.mid(51, 4), QStringLiteral("5102"));
    EXPECT_EQ(n103.mid(121, 4), QStringLiteral("1800"));
    EXPECT_EQ(n103.right(1), QStringLiteral("S"));
    EXPECT_EQ(r50[1].right(1), QStringLiteral("N"));

    EXPECT_EQ(doTipo(a, "51").size(), 1); // 101 only
    const QStringList r53 = doTipo(a, "53");
    ASSERT_EQ(r53.size(), 1);
    EXPECT_EQ(r53[0].mid(45, 6), QStringLiteral("000103"));
    EXPECT_EQ(r53[0].mid(96, 1), QStringLiteral("2")); // the anticipation code

    // Items: 1 + 2 + 2 + 1 + 3, those of the notes without ICMS and of the
    // draft too; the product of items 1 and 3 of note 101 gives one 75, and
    // the products without a bar code share the empty code and its one 75.
    const QStringList r54 = doTipo(a, "54");
    EXPECT_EQ(r54.size(), 9);
    QStringList codigos54;
    for (const QString &l : r54)
        codigos54 << l.mid(37, 14);
    EXPECT_EQ(codigos54.count(QString(14, ' ')), 5);
    QStringList codigos75;
    for (const QString &l : doTipo(a, "75"))
        codigos75 << l.mid(18, 14).trimmed() + "=" + l.mid(40, 20).trimmed();
    EXPECT_EQ(codigos75, (QStringList{QString::fromUtf8("=PASTA TÉRMICA"), "=FONTE ATX 500W",
                                      "7890000000017=CABO HDMI 2M",
                                      QString::fromUtf8("7890000000031=MOUSE | USB ÓPTICO")}));
    for (const QString &l : doTipo(a, "75")) {
        if (l.mid(18, 14).trimmed() == QLatin1String("7890000000017")) {
            EXPECT_EQ(l.mid(32, 8), QStringLiteral("85444200"));
        }
    }

    // Inventory: the active products with stock now, by name, valued at the
    // first price; one record per bar code (the empty one included, and the
    // two blanks of product 910 are a code of their own).
    QStringList r74;
    for (const QString &l : doTipo(a, "74"))
        r74 << "[" + l.mid(10, 14).trimmed() + "]=" + l.mid(24, 13) + "/" + l.mid(37, 13) + "/" +
                   l.mid(50, 1);
    EXPECT_EQ(r74, (QStringList{
                       "[]=0000000004000/0000000000000/1", "[7890000000017]=0000000001000/0000000001990/1",
                       "[]=0000000003000/0000000000000/1", "[7890000000031]=0000000002000/0000000000000/1"}));
}

TEST_F(SintegraJanela, PeriodWithoutNotesAndAFailedClick)
{
    TFrmAuxSintegra f;
    periodo(f, QDate(2019, 1, 1), QDate(2019, 1, 31), QDate(2020, 2, 29));
    const ArquivoLido a = gerar(f);
    QStringList tipos;
    for (const QString &l : a.linhas)
        if (!tipos.contains(l.left(2)))
            tipos << l.left(2);
    EXPECT_EQ(tipos, (QStringList{"10", "11", "74", "90"}));
    sintegrateste::conferirTotais(a);

    // A click whose file the writer refuses (two phones of the company are
    // too long for record 11) raises, keeps the window open, leaves no file
    // and no records for the next click.
    exec(QStringLiteral("UPDATE REGISTRO SET REG_TELEFONES = '(41) 3333-4444 / (41) 99999-0000'"));
    TFrmAuxSintegra g;
    g.show();
    periodo(g, QDate(2020, 3, 1), QDate(2020, 3, 31));
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("QFileDialog"), salvarEm(dir->filePath(QStringLiteral("falha.txt"))));
        EXPECT_THROW(g.BtnGerarClick(), rtl::Exception);
    }
    EXPECT_TRUE(g.isVisible());
    EXPECT_FALSE(QFileInfo::exists(dir->filePath(QStringLiteral("falha.txt"))));
    exec(QStringLiteral("UPDATE REGISTRO SET REG_TELEFONES = '(41) 3333-4444'"));
    EXPECT_EQ(formauxsintegra::Componente().Registros54.Count(), 0);
    EXPECT_EQ(doTipo(gerar(g), "54").size(), 9);
}

// Every note of the period with a contact is declared, whatever its send
// came to and whatever its model, and only a note marked "N" is regular: any
// other mark, none included, declares it cancelled.
TEST_F(SintegraJanela, EveryNoteOfThePeriodIsDeclaredAndOnlyNIsRegular)
{
    const struct
    {
        int codigo;
        const char *modelo;
        const char *protocolo;
        const char *cancelada;
        const char *situacao;
    } notas[] = {{1011, "55", "NULL", "'N'", "N"},
                 {1012, "55", "''", "NULL", "S"},
                 {1013, "55", "'INUTILIZADA'", "'S'", "S"},
                 {1014, "65", "'141200000001014'", "'X'", "S"}};
    for (const auto &n : notas) {
        exec(QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, NTF_MODELO, NTF_SERIE, "
                            "NTF_DATAEMITE, CON_CODIGO, NTF_TOTAL, NTF_BASEICMS, NTF_VALORICMS, NTF_IPI, "
                            "NTF_CANCELADA, NTF_PROTOCOLO) VALUES (%1, %2, '%3', '1', DATE '2020-03-18', "
                            "801, 100, 100, 12, 5, %4, %5)")
                 .arg(n.codigo)
                 .arg(n.codigo - 900)
                 .arg(QString::fromLatin1(n.modelo), QString::fromLatin1(n.cancelada),
                      QString::fromLatin1(n.protocolo)));
        exec(QStringLiteral(
                 "INSERT INTO NOTASITENS (NTI_CODIGO, NTF_CODIGO, PRO_CODIGO, NFA_CODIGO, NTI_QTDE, "
                 "NTI_VALOR, NTI_ICMS_BASE) VALUES (%1, %2, 901, 801, 1, 100, 100)")
                 .arg(n.codigo * 100 + 1)
                 .arg(n.codigo));
    }
    TFrmAuxSintegra f;
    periodo(f, QDate(2020, 3, 1), QDate(2020, 3, 31));
    const ArquivoLido a = gerar(f);
    QStringList numeros;
    for (const QString &l : doTipo(a, "50"))
        numeros << l.mid(45, 6) + " " + l.right(1);
    QStringList esperados;
    for (int i = 3; i >= 0; --i)
        esperados << QStringLiteral("%1 %2")
                         .arg(notas[i].codigo - 900, 6, 10, QLatin1Char('0'))
                         .arg(notas[i].situacao);
    esperados << "000103 S"
              << "000101 N";
    EXPECT_EQ(numeros, esperados);
    const QStringList r51 = doTipo(a, "51");
    ASSERT_EQ(r51.size(), 5);
    EXPECT_EQ(r51[1].right(1), QStringLiteral("S")); // 113
    EXPECT_EQ(doTipo(a, "54").size(), 9 + 4);
    sintegrateste::conferirTotais(a);
}

TEST_F(SintegraJanela, StatementsPerFileDoNotGrowWithTheNotes)
{
    auto notas = [this](int de, int ate) {
        exec(QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <= %2) DO BEGIN "
                 "INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, NTF_MODELO, NTF_SERIE, NTF_DATAEMITE, "
                 "CON_CODIGO, NTF_TOTAL, NTF_VALORICMS, NTF_CANCELADA, NTF_PROTOCOLO) VALUES (:I, :I, '55', "
                 "'1', DATE '2020-03-20', 801, 10, 1.2, 'N', '141200000000001'); "
                 "INSERT INTO NOTASITENS (NTI_CODIGO, NTF_CODIGO, PRO_CODIGO, NFA_CODIGO, NTI_QTDE, "
                 "NTI_VALOR) VALUES (:I, :I, 901, 801, 1, 10); I = I + 1; END END")
                 .arg(de)
                 .arg(ate));
    };
    auto statements = [this](int esperados) {
        TFrmAuxSintegra f;
        periodo(f, QDate(2020, 3, 1), QDate(2020, 3, 31), QDate(2020, 2, 29));
        const quint64 antes = vxdb::StatementsRun();
        const ArquivoLido a = gerar(f);
        const quint64 gastos = vxdb::StatementsRun() - antes;
        EXPECT_EQ(doTipo(a, "50").size(), esperados);
        return gastos;
    };
    notas(20001, 20010);
    const quint64 com10 = statements(2 + 10);
    notas(20011, 21000);
    const quint64 com1000 = statements(2 + 1000);
    EXPECT_EQ(com10, com1000);
    EXPECT_LE(com1000, 4u);
}
