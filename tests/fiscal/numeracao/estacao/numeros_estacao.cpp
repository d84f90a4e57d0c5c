// One store workstation drawing numbers against a database server, for the
// test that runs several of them on one database at once.
//
//   numeros_estacao --banco=<host/port:path> --senha=<SYSDBA password>
//                   --notas=<code,code,...> --boleto=<CFB_CODIGO>
//                   --boletos=<n> --remessas=<n> --sessoes=<n> --sat=<library>
//
// Through the program's own routines on the real data module: the notes, in
// the order given, numbered as an issue numbers them (the invoice list opened
// once at the start, as a workstation's list is, so a note another
// workstation numbered meanwhile is still shown without number); boleto
// numbers and remittance numbers of the boleto configuration; and the session
// numbers of SAT commands sent through the SAT component and its driver to
// the device library given (a device query; the test's fake device, shared
// by the workstations through the folder VX_SAT_FALSO names, keeps one answer
// file per session). The draws of the different kinds are interleaved.
//
// Lines on standard output, read by the parent:
//   pronto                  connected; it then waits for one line on standard
//                           input, so every workstation starts at once
//   nota <code> <number>    the number the note has after the numbering
//   boleto <number>
//   remessa <number>
//   sessao <sent> <answered>
//   fim
//   erro <message>          the workstation stopped (exit code 1)
#include "dm.h"
#include "numeracao_nota.h"
#include "radusat.h"
#include "sat_install.h"
#include "vx_boleto.h"
#include "vx_database.h"
#include "vx_inifile.h"

#include "platform/db/vxdb.h"
#include "platform/ui/exceptionhook.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

QString argumento(const QStringList &args, const QString &nome)
{
    const QString prefixo = QStringLiteral("--") + nome + QLatin1Char('=');
    for (const QString &a : args)
        if (a.startsWith(prefixo))
            return a.mid(prefixo.size());
    return QString();
}

int inteiro(const QStringList &args, const QString &nome)
{
    bool ok = false;
    const int n = argumento(args, nome).toInt(&ok);
    if (!ok || n < 0)
        throw rtl::Exception(QStringLiteral("informe --%1 (um número)").arg(nome));
    return n;
}

void escrever(const QString &linha)
{
    std::fputs(linha.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void rodar(const QStringList &args)
{
    const QString banco = argumento(args, QStringLiteral("banco"));
    if (banco.isEmpty())
        throw rtl::Exception(QStringLiteral("informe --banco"));
    QList<int> notas;
    for (const QString &n : argumento(args, QStringLiteral("notas")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        notas << n.toInt();
    const int boleto = inteiro(args, QStringLiteral("boleto"));
    const int boletos = inteiro(args, QStringLiteral("boletos"));
    const int remessas = inteiro(args, QStringLiteral("remessas"));
    const int sessoes = inteiro(args, QStringLiteral("sessoes"));

    // The settings the routines read go to a file of this workstation's own.
    QTemporaryDir pasta;
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));

    auto dm = std::make_unique<TDM>();
    dm->BaseDados.setDatabaseName(banco);
    dm->BaseDados.Params() << QStringLiteral("user_name=SYSDBA")
                           << QStringLiteral("password=") + argumento(args, QStringLiteral("senha"))
                           << QStringLiteral("lc_ctype=WIN1252");
    dm->BaseDados.Open();
    dm->AttachManager();

    // The workstation's invoice list, as it stands before anyone numbers.
    dm->DataCase.OpenDataSetSQL(QStringLiteral("NTF"), QStringLiteral("WHERE NTF_CODIGO > 0"), 0);

    // The device library stays loaded until the process ends, whatever the
    // driver does with it.
    const QString biblioteca = argumento(args, QStringLiteral("sat"));
    if (!dlopen(QFile::encodeName(biblioteca).constData(), RTLD_NOW | RTLD_LOCAL))
        throw rtl::Exception(QStringLiteral("a biblioteca do SAT não carregou: ") + biblioteca);
    dmsat::CriarComponente();
    TRADuSAT &sat = *dmsat::SAT();
    sat.setModelo(satDinamico_cdecl);
    sat.setNomeDLL(biblioteca);
    sat.Inicializar();

    escrever(QStringLiteral("pronto"));
    std::string linha;
    std::getline(std::cin, linha);

    const int voltas = std::max({static_cast<int>(notas.size()), boletos, remessas, sessoes});
    for (int i = 0; i < voltas; ++i) {
        if (i < notas.size()) {
            if (!dm->NTF.Locate(QStringLiteral("NTF_CODIGO"), notas[i]))
                throw rtl::Exception(QStringLiteral("a nota %1 não está na lista").arg(notas[i]));
            const int numero = NFeRADU_NumerarNota();
            // The list shows what the routine answered.
            if (dm->NTF.FieldByName(QStringLiteral("NTF_NUMERO")).AsInteger() != numero)
                throw rtl::Exception(QStringLiteral("a lista não mostra o número %1 da nota %2")
                                         .arg(numero)
                                         .arg(notas[i]));
            escrever(QStringLiteral("nota %1 %2").arg(notas[i]).arg(numero));
        }
        if (i < boletos)
            escrever(QStringLiteral("boleto %1").arg(bol_numero(true, boleto)));
        if (i < remessas)
            escrever(QStringLiteral("remessa %1").arg(bol_numerorem(true, boleto)));
        if (i < sessoes) {
            sat.ConsultarSAT();
            escrever(QStringLiteral("sessao %1 %2").arg(sat.numeroSessao()).arg(sat.Resposta().NumeroSessao));
        }
    }
    dmsat::LiberarComponente();
    dm.reset();
    escrever(QStringLiteral("fim"));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        rodar(app.arguments());
    } catch (const std::exception &e) {
        QString texto = ui::errorMessage(e);
        escrever(QStringLiteral("erro ") + texto.replace(QLatin1Char('\r'), QLatin1Char(' '))
                                               .replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return 1;
    }
    return 0;
}
