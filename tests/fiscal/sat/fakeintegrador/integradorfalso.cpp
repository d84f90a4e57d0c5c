// An Integrador for the tests: a small program that watches an input folder,
// takes each command file dropped there (".tmp" files are not looked at),
// runs its MF-e method on the fake SAT device (the library satfalso, loaded
// as the drivers load the maker's) and writes the answer into the output
// folder:
//   <Integrador><Identificador><Valor>n</Valor></Identificador>
//     <IntegradorResposta><Codigo/><Valor/></IntegradorResposta>
//     <Resposta><retorno>the device's answer</retorno></Resposta>
//   </Integrador>
//
//   integradorfalso <input folder> <output folder> <script>
//
// The device's state folder is VX_SAT_FALSO, as for the library. The script
// holds lines of "key=value":
//   aposQuedas=n     a session's command is taken only at its n-th drop
//   silencio=1       nothing is ever taken or answered
//   outraSessao=1    another session's answer is written first
//   emDuasEtapas=ms  the answer is written half, then the rest ms later
//   codigo=XX        the Integrador's code (default "AP")
//   erro=text        an Erro element
//   semRetorno=1     no Resposta group
//   prefixo=text     written before the device's answer in retorno
// Every command file name it sees goes, once, into "vistos.txt" beside the
// script. It prints "pronto" when it starts watching and runs until it is
// stopped.
#include "../fakesat/roteirofalso.h"
#include "vx_caminhos.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QThread>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <dlfcn.h>

#include <cstdio>

namespace {

using Campos = roteirofalso::Campos;

// Each pass of the loop in main lists the input folder, turns a file into a Comando with
// lerComando, has Dispositivo call the library function behind its method, and passes the result
// through resposta and gravar into the output folder. The script is read once at start, so a
// change to it needs a restart, whereas the device rereads its own files on every call. Between
// passes main remembers the names already read, the drops counted per session and the sessions
// already answered. All of it runs on one thread, so a slow device call or a two-step answer holds
// up the next command.
struct Comando
{
    bool valido = false;
    // Stays 0 when the identifier is absent or not a number.
    int sessao = 0;
    QString metodo;
    // Keyed by parameter name; a repeated name keeps its last value.
    QHash<QString, QString> parametros;
};

// Walks the XML as a stream with the open elements in caminho, because a Valor means different
// things by its parent: the session under Identificador, an argument under Parametro.
Comando lerComando(const QByteArray &bytes)
{
    Comando c;
    QXmlStreamReader xml(bytes);
    QStringList caminho;
    QString nome;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString tag = xml.name().toString();
            const QString pai = caminho.isEmpty() ? QString() : caminho.last();
            if (tag == QLatin1String("Metodo"))
                c.metodo = xml.attributes().value(QLatin1String("Nome")).toString();
            if (tag == QLatin1String("Valor") && pai == QLatin1String("Identificador")) {
                // readElementText also consumes the end tag, so the element must not be pushed on
                // caminho; without the continue a stale tag would stay there and later parents
                // would be wrong.
                c.sessao = xml.readElementText().trimmed().toInt();
                continue;
            }
            if (tag == QLatin1String("Nome") && pai == QLatin1String("Parametro")) {
                // The name waits here for the value that follows it, so Nome has to come before
                // Valor inside a Parametro.
                nome = xml.readElementText();
                continue;
            }
            if (tag == QLatin1String("Valor") && pai == QLatin1String("Parametro")) {
                c.parametros.insert(nome, xml.readElementText());
                continue;
            }
            caminho << tag;
        } else if (xml.isEndElement() && !caminho.isEmpty()) {
            caminho.removeLast();
        }
    }
    // atEnd is also true after a parse error, so the loop ends the same way for broken or cut-off
    // XML; only hasError tells the two apart.
    c.valido = !xml.hasError() && !c.metodo.isEmpty();
    return c;
}

// The fake device's functions, by the MF-e method that calls each.
class Dispositivo
{
  public:
    // RTLD_NOW resolves the library's symbols at load, so an unresolved one shows up here through
    // carregado and not in the middle of a command.
    explicit Dispositivo(const char *biblioteca) : m_lib(dlopen(biblioteca, RTLD_NOW | RTLD_LOCAL)) {}
    bool carregado() const { return m_lib != nullptr; }

    // The device's answer; empty for a method it does not know.
    QString executar(const QString &metodoPedido, int sessao, const QHash<QString, QString> &p)
    {
        QString metodo = metodoPedido;
        // "HAtivarMFe" becomes "AtivarMFe"; the test for a capital second letter leaves alone a
        // name that merely begins with H.
        if (metodo.startsWith(QLatin1Char('H')) && metodo.size() > 1 && metodo.at(1).isUpper())
            metodo.remove(0, 1); // homologation
        // The temporary bytes live until the end of the full call expression, so constData stays
        // valid while the device runs. A missing parameter arrives as an empty string, not as
        // null.
        const auto t = [&](const char *nome) { return p.value(QLatin1String(nome)).toUtf8(); };
        const auto n = [&](const char *nome) { return p.value(QLatin1String(nome)).trimmed().toInt(); };
        const QByteArray codigo = t("codigoDeAtivacao");
        const char *r = nullptr;
        using Sessao = const char *(*)(int);
        using Codigo = const char *(*)(int, const char *);
        using Texto = const char *(*)(int, const char *, const char *);
        using Dois = const char *(*)(int, const char *, const char *, const char *);
        if (metodo == QLatin1String("AtivarMFe")) {
            using Ativar = const char *(*)(int, int, const char *, const char *, int);
            r = funcao<Ativar>("AtivarSAT")(sessao, n("subComando"), codigo.constData(),
                                            t("CNPJ").constData(), n("cUF"));
        } else if (metodo == QLatin1String("AssociarAssinatura")) {
            r = funcao<Dois>("AssociarAssinatura")(sessao, codigo.constData(), t("cnpjValue").constData(),
                                                   t("assinaturaCNPJs").constData());
        } else if (metodo == QLatin1String("CancelarUltimaVenda")) {
            r = funcao<Dois>("CancelarUltimaVenda")(sessao, codigo.constData(), t("chave").constData(),
                                                    t("dadosCancelamento").constData());
        } else if (metodo == QLatin1String("ComunicarCertificadoICPBRASIL")) {
            r = funcao<Texto>("ComunicarCertificadoICPBRASIL")(sessao, codigo.constData(),
                                                               t("certificado").constData());
        } else if (metodo == QLatin1String("ConfigurarInterfaceDeRedeMFE")) {
            r = funcao<Texto>("ConfigurarInterfaceDeRede")(sessao, codigo.constData(),
                                                           t("dadosConfiguracao").constData());
        } else if (metodo == QLatin1String("ConsultarNumeroSessao")) {
            using Consulta = const char *(*)(int, const char *, int);
            r = funcao<Consulta>("ConsultarNumeroSessao")(sessao, codigo.constData(), n("cNumeroDeSessao"));
        } else if (metodo == QLatin1String("ConsultarMFe")) {
            // The only branch that sends no activation code, since the device function takes just
            // the session.
            r = funcao<Sessao>("ConsultarSAT")(sessao);
        } else if (metodo == QLatin1String("EnviarDadosVenda") || metodo == QLatin1String("TesteFimAFim")) {
            // Both methods have the same name and signature in the library, so the method name
            // itself serves as the symbol to look up.
            r = funcao<Texto>(metodo.toLatin1().constData())(sessao, codigo.constData(),
                                                             t("dadosVenda").constData());
        } else if (metodo == QLatin1String("TrocarCodigoDeAtivacao")) {
            using Trocar = const char *(*)(int, const char *, int, const char *, const char *);
            r = funcao<Trocar>("TrocarCodigoDeAtivacao")(sessao, codigo.constData(), n("opcao"),
                                                         t("novoCodigo").constData(),
                                                         t("confNovoCodigo").constData());
        } else {
            // Methods that need only the session and the code. A name missing here as well gives
            // an empty answer, which main turns into an "EE" error.
            static const QHash<QString, const char *> soCodigo = {
                {QStringLiteral("AtualizarSoftwareMFe"), "AtualizarSoftwareSAT"},
                {QStringLiteral("BloquearMFe"), "BloquearSAT"},
                {QStringLiteral("DesbloquearMFe"), "DesbloquearSAT"},
                {QStringLiteral("ConsultarStatusOperacionalMFE"), "ConsultarStatusOperacional"},
                {QStringLiteral("ExtrairLogs"), "ExtrairLogs"}};
            if (!soCodigo.contains(metodo))
                return QString();
            r = funcao<Codigo>(soCodigo.value(metodo))(sessao, codigo.constData());
        }
        // Copies the text out of the library's buffer, which the next call of the same function
        // overwrites.
        return QString::fromUtf8(r ? r : "");
    }

  private:
    void *m_lib;

    // dlsym returns an untyped address, so the compiler cannot check F: each function type used in
    // executar must match the exported signature exactly.
    template <typename F> F funcao(const char *nome) { return reinterpret_cast<F>(dlsym(m_lib, nome)); }
};

QByteArray resposta(int sessao, const Campos &roteiro, const QString &retorno)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Integrador"));
    xml.writeStartElement(QStringLiteral("Identificador"));
    xml.writeTextElement(QStringLiteral("Valor"), QString::number(sessao));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("IntegradorResposta"));
    // "AP" applies only when the key is absent; a line "codigo=" with nothing after it gives an
    // empty element.
    xml.writeTextElement(QStringLiteral("Codigo"),
                         roteiro.value(QStringLiteral("codigo"), QStringLiteral("AP")));
    xml.writeTextElement(QStringLiteral("Valor"), QStringLiteral("Arquivo processado"));
    xml.writeEndElement();
    if (roteiro.value(QStringLiteral("semRetorno")) != QLatin1String("1")) {
        xml.writeStartElement(QStringLiteral("Resposta"));
        xml.writeTextElement(QStringLiteral("retorno"), roteiro.value(QStringLiteral("prefixo")) + retorno);
        xml.writeEndElement();
    }
    // Tested by presence, not by value, so an empty "erro=" line still writes an empty Erro
    // element.
    if (roteiro.contains(QStringLiteral("erro")))
        xml.writeTextElement(QStringLiteral("Erro"), roteiro.value(QStringLiteral("erro")));
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Writes straight to the final name, so a reader polling the folder can meet a half-finished file
// during the pause. Without a pause everything goes in one write.
void gravar(const QString &arquivo, const QByteArray &bytes, int pausaNoMeio)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    if (pausaNoMeio <= 0) {
        f.write(bytes);
        return;
    }
    const qsizetype meio = bytes.size() / 2;
    f.write(bytes.left(meio));
    // Pushes the first half out of QFile's buffer; otherwise the reader would find an empty file
    // during the pause instead of a cut one.
    f.flush();
    QThread::msleep(ulong(pausaNoMeio));
    f.write(bytes.mid(meio));
}

} // namespace

// Each start-up failure has its own exit code: 2 for missing arguments, 3 when vistos.txt cannot
// be opened, 4 when the library does not load. After that the loop never returns.
int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "uso: integradorfalso <entrada> <saida> <roteiro>\n");
        return 2;
    }
    const QDir entrada(QString::fromLocal8Bit(argv[1]));
    const QDir saida(QString::fromLocal8Bit(argv[2]));
    const QString arquivoRoteiro = QString::fromLocal8Bit(argv[3]);
    const Campos roteiro = roteirofalso::LerChaves(arquivoRoteiro);
    QFile vistos(QFileInfo(arquivoRoteiro).dir().filePath(QStringLiteral("vistos.txt")));
    if (!vistos.open(QIODevice::WriteOnly | QIODevice::Append))
        return 3;
    Dispositivo sat(vx_sat_falso_lib);
    if (!sat.carregado()) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 4;
    }

    // A missing, zero or unreadable value becomes 1, so the first drop is taken.
    const int aposQuedas = qMax(1, roteiro.value(QStringLiteral("aposQuedas"), QStringLiteral("1")).toInt());
    const bool silencio = roteiro.value(QStringLiteral("silencio")) == QLatin1String("1");
    // The tests wait for this line before they drop their first command.
    std::printf("pronto\n");
    // Output to a pipe is buffered in blocks, so without the flush the waiting test would not see
    // the line.
    std::fflush(stdout);
    // File names, not contents: a command dropped again under the same name is ignored, so each
    // repeat needs a new name.
    QSet<QString> jaVistos;
    QHash<int, int> quedas;
    QSet<int> respondidas;
    for (;;) {
        const QFileInfoList arquivos =
            entrada.entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
        for (const QFileInfo &info : arquivos) {
            if (jaVistos.contains(info.fileName()))
                continue;
            QFile f(info.filePath());
            // A file that cannot be opened is not marked as seen, so the next pass tries it again.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const Comando c = lerComando(f.readAll());
            f.close();
            // Marked before the content is judged, so broken XML is not read a second time. A
            // writer must finish the file under another name and rename it to ".xml".
            jaVistos.insert(info.fileName());
            vistos.write(info.fileName().toUtf8() + '\n');
            vistos.flush();
            // The order matters: silent runs and invalid files do not count as drops. With
            // aposQuedas=3 the counter gives 1 and 2, both skipped and left in the folder, and the
            // third drop is taken.
            if (silencio || !c.valido || ++quedas[c.sessao] < aposQuedas)
                continue;
            // Removal is the sign that the command was taken. It comes before the repeat check, so
            // a late drop of an answered session disappears without a second answer.
            QFile::remove(info.filePath());
            if (respondidas.contains(c.sessao))
                continue;
            respondidas.insert(c.sessao);

            if (roteiro.value(QStringLiteral("outraSessao")) == QLatin1String("1")) {
                // The next session number, kept below 999999: 123 gives 124, and 999998 wraps to
                // 0.
                const int outra = (c.sessao + 1) % 999999;
                gravar(
                    saida.filePath(QStringLiteral("outra-%1.xml").arg(outra)),
                    resposta(outra, roteiro, QString::number(outra) + QStringLiteral("|08000|Outra sessão")),
                    0);
            }
            // The device's session may differ from the one that identifies the file; without the
            // parameter the same number serves for both.
            const int sessaoDoSat = c.parametros.contains(QStringLiteral("numeroSessao"))
                                        ? c.parametros.value(QStringLiteral("numeroSessao")).toInt()
                                        : c.sessao;
            // A copy, so that an error set for this command does not leak into later answers.
            Campos r = roteiro;
            QString retorno = sat.executar(c.metodo, sessaoDoSat, c.parametros);
            // An error text given by the script wins over the one for an unsupported method.
            if (retorno.isEmpty() && !r.contains(QStringLiteral("erro"))) {
                r.insert(QStringLiteral("codigo"), QStringLiteral("EE"));
                r.insert(QStringLiteral("erro"), QStringLiteral("Método não suportado: ") + c.metodo);
            }
            // Named and identified by the file's session, even when the device was called with
            // another one.
            gravar(saida.filePath(QStringLiteral("resposta-%1.xml").arg(c.sessao)),
                   resposta(c.sessao, r, retorno), roteiro.value(QStringLiteral("emDuasEtapas")).toInt());
        }
        QThread::msleep(5);
    }
}
