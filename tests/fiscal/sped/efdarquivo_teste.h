#pragma once
// What the whole-file tests share: a component set up for a month of a year,
// register 0000 claiming the version of the period, the file it writes held
// against its expected file, against the layout table and against block 9.
#include "efdblocos_teste.h"
#include "esperados.h"
#include "raduspedfiscal.h"
#include "testutil.h"

#include <functional>
#include <memory>

namespace efdteste {

struct ArquivoEFD
{
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    TRADuSPEDFiscal efd;
    QStringList erros;
    QDate ini, fim;
    TRADuVersaoLeiaute versao;

    // The month of `ano` that starts on the first of `mes`, in the state `uf`.
    ArquivoEFD(int ano, int mes, const QString &uf)
        : ini(ano, mes, 1), fim(ano, mes, QDate(ano, mes, 1).daysInMonth()),
          versao(VersaoLeiautePorPeriodo(fim))
    {
        efd.setOnError([this](const QString &m) { erros << m; });
        efd.setArquivo(caminho());
        efd.setDT_INI(ini);
        efd.setDT_FIN(fim);
        TRegistro0000 *r0000 = efd.Bloco_0()->GetRegistro0000();
        r0000->COD_VER = versao;
        r0000->UF = uf;
    }
    QString caminho() const { return pasta->path() + QStringLiteral("/efd.txt"); }

    // Writes the file and holds it against the expected file, the layout
    // table and block 9; gives the file back as read.
    EfdLido gerarEConferir(const QString &esperado)
    {
        efd.GerarArquivoTXT();
        EXPECT_EQ(teste::ConferirEsperado(esperado, testutil::readFile(caminho())), QString());
        EfdLido lido = lerEfd(caminho());
        conferirCampos(lido.brutas, versao, ini);
        conferirTotais(lido);
        return lido;
    }
};

} // namespace efdteste
