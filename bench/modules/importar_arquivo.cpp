// The import of products from a text file on the app tests' store, through
// the real window with its questions answered:
//   largo N          a first line of N separators: time from choosing the
//                    file to the column list (or its refusal) and the
//                    message shown;
//   grande L W       an import of L lines, each with a barcode, a name, a
//                    price and an unmapped column of W characters: time of
//                    the whole import.
// The peak memory comes from /usr/bin/time -v.
//
// Build and run: cmake --build build --target bench_modules_importar_arquivo &&
//                /usr/bin/time -v build/bin/bench_modules_importar_arquivo largo 1000000
//                /usr/bin/time -v build/bin/bench_modules_importar_arquivo grande 20000 2000
#include "appfixture.h"
#include "dm.h"
#include "dmtemp.h"
#include "formferimportar.h"
#include "platform/ui/modal.h"
#include "vx_dialog_form.h"
#include "vx_formmetrics.h"
#include "vx_inifile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>

namespace {

ui::ModalAnswer guardar(QString &texto)
{
    return [&texto](QDialog &d) {
        if (auto *f = qobject_cast<TFrmDialog *>(&d))
            texto = f->LblMens->text();
        return int(ui::mrOk);
    };
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString modo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("largo");
    const qint64 n = argc > 2 ? QByteArray(argv[2]).toLongLong() : 1000000;
    const qint64 largura = argc > 3 ? QByteArray(argv[3]).toLongLong() : 2000;

    QTemporaryDir pasta;
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("bench")));
    qputenv("TMPDIR", pasta.path().toLocal8Bit());
    const QString banco = pasta.filePath(QStringLiteral("LOJA.FDB"));
    const QString erro = apptest::makeStoreDatabase(banco, /*forcedWrites=*/false);
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "the store was not made: %s\n", qPrintable(erro));
        return 1;
    }
    TDM dm;
    dm.BaseDados.setDatabaseName(banco);
    dm.BaseDados.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    dm.BaseDados.Open();
    dm.AttachManager();
    TDMTemp temp;

    const QString arquivo = pasta.filePath(QStringLiteral("importar.csv"));
    {
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        if (modo == QLatin1String("largo")) {
            f.write(QByteArray(n, ';') + "\r\n1;2\r\n");
        } else {
            f.write("BARRAS;NOME;PRECO;OBS\r\n");
            const QByteArray obs(largura, 'o');
            for (qint64 i = 1; i <= n; ++i)
                f.write("79" + QByteArray::number(10000000000LL + i) + ";ITEM " + QByteArray::number(i) +
                        ";1,50;" + obs + "\r\n");
        }
    }

    TFrmFerImportar janela;
    janela.show();
    QString mensagem, pergunta, fim;
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Erro"), guardar(mensagem));
    respostas.add(QStringLiteral("Importar"), guardar(pergunta));
    respostas.add(QStringLiteral("Concluído"), guardar(fim));
    janela.CbTabela->setCurrentIndex(0);
    janela.CbTabelaChange();

    QElapsedTimer relogio;
    relogio.start();
    janela.EdtArquivo->setText(arquivo);
    janela.CbSeparaChange();
    QCoreApplication::processEvents();
    const qint64 lista = relogio.elapsed();
    std::printf("lista de colunas: %lld ms, %lld colunas oferecidas%s%s\n", static_cast<long long>(lista),
                static_cast<long long>(janela.Colunas().size()), mensagem.isEmpty() ? "" : ", mensagem: ",
                qPrintable(mensagem.replace(QLatin1Char('\r'), QLatin1Char(' '))));
    if (modo != QLatin1String("largo")) {
        janela.CkLinha2->setChecked(true);
        janela.setColuna(QStringLiteral("PRO_CODBARRAS"), QStringLiteral("COLUNA 1"));
        janela.setColuna(QStringLiteral("PRO_NOME"), QStringLiteral("COLUNA 2"));
        janela.setColuna(QStringLiteral("PRO_VALOR1"), QStringLiteral("COLUNA 3"));
        vxdb::MemDataSet &m = TFrmFerImportar::IMP();
        for (m.First(); !m.Eof(); m.Next())
            if (m.FieldByName(QStringLiteral("IMP_CAMPO")).AsString() == QLatin1String("PRO_CODBARRAS"))
                janela.CbChave->setCurrentText(m.FieldByName(QStringLiteral("IMP_CAPTION")).AsString());
        relogio.restart();
        janela.BtnSalvarClick();
        std::printf("importacao de %lld linhas (%lld bytes): %lld ms, %s\n", static_cast<long long>(n),
                    static_cast<long long>(QFile(arquivo).size()), static_cast<long long>(relogio.elapsed()),
                    qPrintable(fim));
    }
    return 0;
}
