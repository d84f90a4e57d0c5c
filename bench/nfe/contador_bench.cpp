// The accountant's zip of a month of 10,000 archive rows (option 3: every
// document and event, XML only), timed as the user sees it, from the
// command's call to its closing message: the rows read, the files written and
// the companion packing them at level 9 (the work folder is removed while the
// message is read; the time to the command's return is printed too). The same
// files are then packed by "zip -r -9" in the same run, once the command has
// returned, and the export may take at most twice as long.
//
// Build and run: cmake --build build --target bench_nfe_contador &&
//                QT_QPA_PLATFORM=offscreen build/bin/bench_nfe_contador
#include "fiscal_fixture.h"

#include "arquivos_contador.h"
#include "dm.h"
#include "vx_comboradiobox.h"
#include "vx_lib.h"

#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "testutil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

namespace {

constexpr int kLinhas = 10000;

// A stored note's text of about 6 KB, alike in shape, different in values.
QString contadorBenchXml(int i, const QString &chave)
{
    QString itens;
    for (int n = 1; n <= 12; ++n)
        itens += QStringLiteral(
                     "<det nItem=\"%1\"><prod><cProd>%2</cProd><xProd>PRODUTO DE TESTE %2 COR %3</xProd>"
                     "<NCM>84713012</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>%4.0000</qCom>"
                     "<vUnCom>%5.00</vUnCom><vProd>%6.00</vProd></prod><imposto><ICMS><ICMS00><orig>0"
                     "</orig><CST>00</CST><vBC>%6.00</vBC><pICMS>18.00</pICMS></ICMS00></ICMS></imposto>"
                     "</det>")
                     .arg(n)
                     .arg(1000 + (i * 7 + n) % 9000)
                     .arg((i + n) % 17)
                     .arg(1 + n % 5)
                     .arg(10 + (i + n) % 400)
                     .arg((1 + n % 5) * (10 + (i + n) % 400));
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\"><NFe><infNFe "
                          "Id=\"NFe%1\" versao=\"4.00\"><ide><cUF>35</cUF><nNF>%2</nNF></ide>%3</infNFe>"
                          "<Signature><SignatureValue>%4</SignatureValue></Signature></NFe><protNFe><infProt>"
                          "<chNFe>%1</chNFe><nProt>1352400000%2</nProt></infProt></protNFe></nfeProc>")
        .arg(chave)
        .arg(i)
        .arg(itens)
        .arg(QString::fromLatin1(QByteArray::number(qHash(chave), 16).repeated(40)));
}

double contadorBenchExecutar(const QString &programa, const QStringList &args, const QString &pasta)
{
    QProcess p;
    p.setWorkingDirectory(pasta);
    QElapsedTimer t;
    t.start();
    p.start(programa, args);
    p.waitForFinished(-1);
    return double(t.nsecsElapsed()) / 1e6;
}

class ContadorBench : public fiscaltest::FiscalTest
{
};

} // namespace

TEST_F(ContadorBench, MesDe10000Linhas)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "zip or unzip missing";
    ASSERT_TRUE(QFile::copy(testutil::buildPath(QStringLiteral("bin/terzip")),
                            pasta.filePath(QStringLiteral("terzip"))));
    {
        fbtest::Database db(path);
        // One transaction for all the rows.
        fbtest::Transaction tr(db, false);
        // Documents of four kinds; a tenth of the rows are cancellations and
        // a tenth EPEC events.
        const char *tipos[] = {"NF-e", "NFC-e", "MDF-e", "SAT CF-e"};
        for (int i = 0; i < kLinhas; ++i) {
            const QString chave =
                QStringLiteral("3524011122233300018155001%1").arg(i, 19, 10, QLatin1Char('0'));
            QString opera = QStringLiteral("GERAR");
            QString xml = contadorBenchXml(i, chave);
            // An event: its identifier and a text, repeated to about 2 KB.
            const auto evento = [&](const char *codigo, const char *texto) {
                return QStringLiteral("<procEventoNFe><evento><infEvento Id=\"ID%1%2\"><xJust>%3 %4</xJust>"
                                      "</infEvento></evento></procEventoNFe>")
                    .arg(QLatin1String(codigo), chave, QLatin1String(texto), QString::number(i))
                    .repeated(20);
            };
            if (i % 10 == 8) {
                opera = QStringLiteral("CANCELAR");
                xml = evento("110111", "CANCELAMENTO DE TESTE");
            } else if (i % 10 == 9) {
                opera = QStringLiteral("EPEC");
                xml = evento("110140", "EPEC");
            }
            tr.execute(QStringLiteral(
                           "INSERT INTO XMLS (XML_UUID, XML_TIPO, XML_OPERA, XML_STATUS, XML_ID, "
                           "XML_DETALHES, XML_CHAVE, XML_DATA, XML_HORA, XML_DADOS, XML_PROTOCOLO) "
                           "VALUES ('%1', '%2', '%3', 'TRANSMITIDO COM SUCESSO', 'NFE_%4', '%2 NUMERO %4', "
                           "'%5', '2024-01-%6', '10:00:00', '%7', '1352400000%4')")
                           .arg(QStringLiteral("%1").arg(i, 36, 10, QLatin1Char('0')),
                                QString::fromLatin1(tipos[i % 4]), opera, QString::number(i), chave,
                                QString::number(1 + i % 28), xml));
        }
        tr.commit();
    }

    // The rows' reading alone, for the figures' share.
    {
        QElapsedTimer leitura;
        leitura.start();
        TDM &modulo = *dm;
        modulo.DataCase.OpenDataSetSQL(QStringLiteral("XML"),
                                       QStringLiteral("WHERE XML_PROTOCOLO IS NOT NULL"), 0);
        modulo.XML.FetchAll();
        qint64 bytes = 0;
        for (modulo.XML.First(); !modulo.XML.Eof(); modulo.XML.Next())
            bytes += modulo.XML.FieldByName(QStringLiteral("XML_DADOS")).AsBytes().size();
        std::printf("leitura das linhas: %.0f ms, %lld bytes\n", double(leitura.nsecsElapsed()) / 1e6, bytes);
    }

    const QString saida = pasta.filePath(QStringLiteral("saida"));
    QDir().mkpath(saida);
    const QString zip = saida + QStringLiteral("/contador.zip");
    QStringList respostas{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2024")};
    QStringList dialogos;
    QElapsedTimer t;
    double mensagem = -1;
    {
        ui::ModalAnswers r;
        r.add(QStringLiteral("TFormValue"), [&](QDialog &d) {
            auto &f = static_cast<TFormValue &>(d);
            const QString texto = respostas.isEmpty() ? QString() : respostas.takeFirst();
            if (auto *c = qobject_cast<TVXComboRadioBox *>(f.Input))
                c->setCurrentIndex(int(c->Values().indexOf(texto)));
            else if (auto *e = qobject_cast<QLineEdit *>(f.Input))
                e->setText(texto);
            return int(ui::mrOk);
        });
        r.add(QStringLiteral("QFileDialog"), [&](QDialog &d) {
            if (auto *campo = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                campo->setText(zip);
            return int(QDialog::Accepted);
        });
        r.add(QStringLiteral("TFrmDialog"), [&](QDialog &d) {
            mensagem = double(t.nsecsElapsed()) / 1e6;
            dialogos << d.windowTitle();
            return int(ui::mrOk);
        });
        t.start();
        Gerarzipparaocontador1Click();
    }
    const double retorno = double(t.nsecsElapsed()) / 1e6;
    const double exportacao = mensagem;
    ASSERT_EQ(dialogos, QStringList{QStringLiteral("Concluído")});
    ASSERT_TRUE(QFileInfo(zip).isFile());

    // The same files, packed by zip.
    const QString copia = pasta.filePath(QStringLiteral("copia"));
    QDir().mkpath(copia);
    contadorBenchExecutar(QStringLiteral("unzip"), {QStringLiteral("-q"), zip}, copia);
    const double referencia = contadorBenchExecutar(
        QStringLiteral("zip"),
        {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-9"),
         saida + QStringLiteral("/referencia.zip"), QStringLiteral("documentos_01_2024")},
        copia);
    const double companheiro = contadorBenchExecutar(
        pasta.filePath(QStringLiteral("terzip")),
        {QStringLiteral("compress"), QStringLiteral("fln:") + saida + QStringLiteral("/sozinho.zip"),
         QStringLiteral("rec:"), QStringLiteral("dir:"),
         QStringLiteral("fls:") + copia + QStringLiteral("/documentos_01_2024/*.*"), QStringLiteral("lev:9")},
        copia);
    std::printf("terzip sozinho sobre os mesmos arquivos: %.0f ms; retorno do comando (pasta de trabalho "
                "removida): %.0f ms\n",
                companheiro, retorno);
    std::printf("%d linhas (opção 3): exportação %.0f ms até a mensagem, zip -r -9 dos mesmos arquivos %.0f ms, razão %.2f "
                "(meta: até 2), zip %lld bytes, referência %lld bytes\n",
                kLinhas, exportacao, referencia, exportacao / referencia, QFileInfo(zip).size(),
                QFileInfo(saida + QStringLiteral("/referencia.zip")).size());
    EXPECT_LE(exportacao, 2 * referencia);
}
