/*
 * Gives each printing test a clean program state and collects the error boxes it raises. The
 * program path, retry delay and receipt settings are globals, so they are set before each test,
 * and the path and delay are put back after it.
 */
#include "cupomfixture.h"

#include "testutil.h"
#include "vx_inifile.h"
#include "vx_relcupom.h"

#include <QDialog>
#include <QFile>
#include <QLabel>

void CupomTest::SetUp()
{
    ASSERT_TRUE(pasta.isValid());
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
    vxinifile::setRetryDelay(0);
    CupomConfig() = TCupomConfig();
    CupomConfigurado = false;
    cupom_fontformatos(0);
    respostas = std::make_unique<ui::ModalAnswers>();
    anotaErros(*respostas);
}

void CupomTest::TearDown()
{
    // Checked at the very end, so a test that expects errors must clear the list itself.
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    respostas.reset();
    vxinifile::setRetryDelay(1000);
    vxinifile::setProgramPath(QString());
}

QByteArray CupomTest::golden(const QString &arquivo)
{
    return testutil::readFile(testutil::fixture(QStringLiteral("printing/") + arquivo));
}

int CupomTest::linhasCortaTudo() const
{
    // Counts line ends, so a last line without CR LF is not included.
    return static_cast<int>(testutil::readFile(pasta.filePath(QStringLiteral("corta_tudo.dat"))).count("\r\n"));
}

void CupomTest::anotaErros(ui::ModalAnswers &respostas)
{
    respostas.add(QStringLiteral("Erro"), [this](QDialog &d) {
        QStringList textos;
        for (const QLabel *l : d.findChildren<QLabel *>())
            if (!l->text().isEmpty())
                textos << l->text();
        erros << textos.join(QLatin1Char(' '));
        return 1;
    });
}
