#pragma once
// The Integrador of the MF-e equipment, reached by files: each command is an
// XML document dropped into the Integrador's input folder, and its answer is
// the XML file of the output folder that carries the command's session
// number. Several programs may share the folders; they tell their answers
// apart by that number alone and never delete another session's answer.
//
// The fiscal documents know the Integrador through the abstract class of
// their framework; this is the working one. Its unit name is the framework's
// too, so the class sits in the companion namespace `raduintegrador`.
//
// Every wait and every time read goes through Relogio, so tests drive time.
// The activation codes and network passwords a command carries go into the
// command file (the Integrador needs them, and the file is readable by its
// owner only) but are masked in the log and in the backup copies.
#include "dfegerador.h"
#include "dfeleitor.h"
#include "radudfe.h" // TDFeRelogio
#include "radudfeexception.h"
#include "raduintegrador.h"
#include "raduintegradorresposta.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Errors of the file exchange (folders, files, time-out): the message is the
// text given.
class EComandoIntegradorException : public ERADuException
{
  public:
    using ERADuException::ERADuException;
};

namespace raduintegrador {
class TRADuIntegrador;
}

// One command's trip through the folders: the file written, the answer
// awaited, read and taken apart.
class TComandoIntegrador
{
  public:
    explicit TComandoIntegrador(raduintegrador::TRADuIntegrador *AOwner = nullptr);

    TLeitor Leitor;

    // The folders, empty until configured. Input and output are kept trimmed
    // and ending in "/"; the backup folder as given (empty: no copies).
    const QString &PastaInput() const { return m_pastaInput; }
    void setPastaInput(const QString &valor);
    const QString &PastaOutput() const { return m_pastaOutput; }
    void setPastaOutput(const QString &valor);
    const QString &PastaBackup() const { return m_pastaBackup; }
    void setPastaBackup(const QString &valor) { m_pastaBackup = valor; }
    // Seconds to wait for an answer; less than 25 waits 25.
    int Timeout() const { return m_timeout; }
    void setTimeout(int valor) { m_timeout = valor; }

    const QString &UltimoErro() const { return m_ultimoErro; }
    bool ErroTimeout() const { return m_erroTimeout; }
    const QString &UltimaResposta() const { return m_ultimaResposta; }
    TIntegradorResposta &Resposta() { return m_resposta; }

    // The last error, the last answer and the time-out flag emptied.
    void Clear();

    // Drops the command as "<nome in lower case>-<numero>.xml" into the input
    // folder and waits for its answer: the whole answer when the Integrador
    // answers "EE", else the part ExtrairResposta takes. A command the
    // Integrador has not taken after 5 seconds is dropped again under a new
    // name ("-HHMMSS" added). ComandoParaCopia is the text of the backup copy
    // (the command with its secrets masked); empty: the command itself.
    QString EnviarComando(int NumeroSessao, const QString &Nome, int TimeoutSegundos, const QString &Comando,
                          const QString &ComandoParaCopia = QString());

    // Writes the text as Caminho + ".tmp", copies it to the backup folder and
    // renames it to Caminho + ".xml", so the Integrador never sees a partial
    // command; returns the final path.
    QString CriarArquivo(const QString &Caminho, const QString &Texto);
    // One look at the output folder: the trimmed text of the session's
    // answer, deleted from the folder; empty when it has not come yet.
    QString AguardarResposta(int NumeroSessao);
    // The content of `retorno`, else of `Resposta`; an `Erro` becomes
    // UltimoErro. With neither and no error, the whole answer.
    QString ExtrairResposta(const QString &AResposta);
    // The text into "<PastaBackup>/<yyyymmdd>/<name>.xml"; nothing without a
    // backup folder.
    void SalvarBackup(const QString &NomeArquivo, const QString &Texto);

  private:
    raduintegrador::TRADuIntegrador *m_owner;
    QString m_pastaInput;
    QString m_pastaOutput;
    QString m_pastaBackup;
    int m_timeout = 30;
    QString m_ultimoErro;
    bool m_erroTimeout = false;
    QString m_ultimaResposta;
    TIntegradorResposta m_resposta;
    QString m_textoCopia; // what the copies of the command being sent hold

    QDateTime agora() const;
    void aguardar(int milissegundos) const;
    void log(const QString &linha) const;
    [[noreturn]] void falhar(const QString &mensagem) const;
    // The text of an answer file; false while it cannot be read whole.
    bool lerArquivoResposta(const QString &caminho, QString &texto) const;
};

// The command's head and tail: Integrador, Identificador, Componente, Metodo
// and the Parametros group around the parameters.
class TMetodo
{
  public:
    explicit TMetodo(TGerador &AGerador) : m_gerador(AGerador) {}
    bool AdicionarParametros = true;

    void GerarMetodo(int NumeroSessao, const QString &NomeComponente, const QString &NomeMetodo);
    void FinalizarMetodo();

  private:
    TGerador &m_gerador;
};

// One parameter of the command. Its value is escaped, unless it is one CDATA
// section, which goes in as it is.
class TParametro
{
  public:
    explicit TParametro(TGerador &AGerador) : m_gerador(AGerador) {}

    void GerarParametro(const QString &Nome, const QString &Valor);

  private:
    TGerador &m_gerador;
};

namespace raduintegrador {

// A log line; a handler that sets Tratado keeps it out of ArqLOG.
using TRADuGravarLog = std::function<void(const QString &ALogLine, bool &Tratado)>;
// Called with the drawn session number; a positive value put in its place
// is used instead.
using TRADuIntegradorGetNumeroSessao = std::function<void(int &NumeroSessao)>;

class TRADuIntegrador : public ::TRADuIntegrador
{
  public:
    explicit TRADuIntegrador(QObject *AOwner = nullptr);
    ~TRADuIntegrador() override;

    // The log file; empty: no file log.
    const QString &ArqLOG() const { return m_arqLOG; }
    void setArqLOG(const QString &valor) { m_arqLOG = valor; }
    TRADuGravarLog OnGravarLog;
    TRADuIntegradorGetNumeroSessao OnGetNumeroSessao;
    TDFeRelogio Relogio;

    const QString &PastaInput() const { return m_comando->PastaInput(); }
    void setPastaInput(const QString &valor) { m_comando->setPastaInput(valor); }
    const QString &PastaOutput() const { return m_comando->PastaOutput(); }
    void setPastaOutput(const QString &valor) { m_comando->setPastaOutput(valor); }
    const QString &PastaBackup() const { return m_comando->PastaBackup(); }
    void setPastaBackup(const QString &valor) { m_comando->setPastaBackup(valor); }
    int Timeout() const { return m_comando->Timeout(); }
    void setTimeout(int valor) { m_comando->setTimeout(valor); }
    // The last send ended without an answer.
    bool ErroTimeout() const { return m_comando->ErroTimeout(); }
    TComandoIntegrador &ComandoIntegrador() { return *m_comando; }

    // The fields of the last answer, split at "|".
    QStringList &Respostas() { return Resposta(); }

    // Sends the command built from NomeComponente, NomeMetodo and Parametros
    // (with "numeroSessao=<n>" in front when asked) and returns the answer.
    // Raises EIntegradorException (no method, an error answer) or
    // EComandoIntegradorException (folders, files, no answer in time).
    QString Enviar(bool AdicionarNumeroSessao) override;
    // The command document of the current session, method and parameters.
    QString GerarXml();
    // A number from 0 to 999998, or the positive one OnGetNumeroSessao gives.
    int GerarNumeroSessao();
    void GravarLog(const QString &ALogLine);

    // The line of an exception as the log keeps it, and the exception thrown.
    [[noreturn]] void Falhar(const EIntegradorException &e);
    [[noreturn]] void Falhar(const EComandoIntegradorException &e);

  private:
    QString m_arqLOG;
    TGerador m_gerador;
    std::unique_ptr<TComandoIntegrador> m_comando;
    TMetodo m_metodo;
    TParametro m_parametro;

    QString gerarDocumento(const QStringList &parametros);
    // The parameters as the log and the copies show them.
    QStringList parametrosMascarados() const;
};

} // namespace raduintegrador
