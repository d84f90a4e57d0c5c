#pragma once
// The fake Integrador program (tests/fiscal/sat/fakeintegrador) on folders of
// its own: started per test over a fresh fake SAT device and stopped, by its
// process id, when the test ends.
#include "testutil.h"
#include "vx_caminhos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace integradorfalso {

struct Processo
{
    std::unique_ptr<QTemporaryDir> dir = testutil::tempDir();
    QString entrada = criar("entrada");
    QString saida = criar("saida");
    QString backup = dir->filePath(QStringLiteral("backup"));
    QProcess programa;

    ~Processo()
    {
        if (programa.state() != QProcess::NotRunning) {
            programa.kill(); // by its process id
            programa.waitForFinished(5000);
        }
    }

    QString criar(const char *nome)
    {
        const QString p = dir->filePath(QLatin1String(nome));
        QDir().mkpath(p);
        return p;
    }

    // The device's script (its folder is "sat") and the program's, then the
    // program started and watching.
    void iniciar(const QByteArray &roteiroSat, const QString &roteiro)
    {
        const QString sat = criar("sat");
        QFile r(QDir(sat).filePath(QStringLiteral("roteiro.txt")));
        ASSERT_TRUE(r.open(QIODevice::WriteOnly));
        r.write(roteiroSat);
        r.close();
        QFile s(dir->filePath(QStringLiteral("roteiro.txt")));
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(roteiro.toUtf8());
        s.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VX_SAT_FALSO"), sat);
        programa.setProcessEnvironment(env);
        programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        programa.start(QString::fromUtf8(vx_integrador_falso),
                       {entrada, saida, dir->filePath(QStringLiteral("roteiro.txt"))});
        ASSERT_TRUE(programa.waitForStarted(5000));
        ASSERT_TRUE(programa.waitForReadyRead(10000)) << "the fake Integrador did not start watching";
        ASSERT_EQ(programa.readAllStandardOutput().trimmed(), QByteArray("pronto"));
    }
};

} // namespace integradorfalso
