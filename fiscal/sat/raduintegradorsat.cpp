/*
 * Sends a command to the Integrador through a pair of folders and waits for its answer. Enviar
 * picks a session number, builds the XML twice on one generator (the real command and a masked
 * copy) and passes both to EnviarComando, which drops the command in the input folder and polls
 * the output folder for a file carrying the same session number. The answer is reduced to its
 * useful text and split at the bar character. Since the session number ties both files together,
 * it must be set before the document is built. Failures are logged and then thrown.
 */
#include "raduintegradorsat.h"

#include "dfeauxiliar.h"
#include "dfeprocdocumento.h"
#include "dfeutil.h"
#include "vx_string.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>
#include <QXmlStreamReader>

namespace {

const QString kMascaraIntegrador = QStringLiteral("********");

// Parameters whose whole value is a secret, and the elements of the network
// settings (sent inside a parameter) that are.
const QStringList &parametrosSecretosIntegrador()
{
    // A new parameter that holds a secret must be added here, or its value appears in the log line
    // and the backup copy that Enviar prepares.
    static const QStringList nomes = {QStringLiteral("codigoDeAtivacao"), QStringLiteral("novoCodigo"),
                                      QStringLiteral("confNovoCodigo")};
    return nomes;
}

const QStringList &elementosSecretosIntegrador()
{
    // These match the element names the network settings writer uses for the PPPoE password, the
    // proxy password and the wireless key.
    static const QStringList nomes = {QStringLiteral("senha"), QStringLiteral("proxy_senha"),
                                      QStringLiteral("codigo")};
    return nomes;
}

// A folder as the command keeps it: trimmed and ending in the separator;
// empty stays empty, so an unset folder is still seen as unset.
QString pastaComBarraIntegrador(const QString &pasta)
{
    QString p = pasta.trimmed();
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// The text between a block's start tag and its end tag, decoded (entities,
// CDATA markers), trimmed.
QString conteudoDoBlocoIntegrador(const QString &bloco)
{
    // The first closing bracket ends the start tag and the last end-tag opener begins the end tag,
    // so nested elements stay in the content. A self-closed block has no end tag, which makes
    // fecha -1 and gives an empty text.
    const qsizetype abre = bloco.indexOf(QLatin1Char('>'));
    const qsizetype fecha = bloco.lastIndexOf(QLatin1String("</"));
    if (abre < 0 || fecha <= abre)
        return QString();
    const QString bruto = bloco.mid(abre + 1, fecha - abre - 1);
    try {
        return ParseText(bruto).trimmed();
    } catch (const ERADuException &) {
        return bruto.trimmed();
    }
}

// A value that is exactly one CDATA section: it goes into the command as it
// is. Anything else, even holding a section, is escaped, so no value can
// add elements to the command.
bool ehSecaoCDATAIntegrador(const QString &valor)
{
    const QString v = valor.trimmed();
    static const QLatin1String abre("<![CDATA["), fecha("]]>");
    // The first closing mark after the opening one must also be the last. A one-letter section is
    // 13 characters long with its mark at 10, which equals 13 - 3; two sections in a row have an
    // earlier mark and are escaped.
    return v.startsWith(abre) && v.endsWith(fecha) && v.size() >= abre.size() + fecha.size() &&
           v.indexOf(fecha, abre.size()) == v.size() - fecha.size();
}

} // namespace

// ---- TComandoIntegrador ------------------------------------------------------

TComandoIntegrador::TComandoIntegrador(raduintegrador::TRADuIntegrador *AOwner) : m_owner(AOwner) {}

void TComandoIntegrador::setPastaInput(const QString &valor)
{
    // EnviarComando joins folder and file name directly, so the stored folder needs its final
    // separator: /in is kept as /in/.
    if (valor != m_pastaInput)
        m_pastaInput = pastaComBarraIntegrador(valor);
}

void TComandoIntegrador::setPastaOutput(const QString &valor)
{
    if (valor != m_pastaOutput)
        m_pastaOutput = pastaComBarraIntegrador(valor);
}

// Needed before each command: ExtrairResposta sets the error only when it finds one and
// LerResposta keeps fields the answer lacks, so old values would otherwise pass for new ones.
void TComandoIntegrador::Clear()
{
    m_ultimoErro.clear();
    m_ultimaResposta.clear();
    m_erroTimeout = false;
    m_resposta.Clear();
}

// Deadlines, resend checks and file stamps all take their time from here, so a clock replaced in
// the owner governs them together.
QDateTime TComandoIntegrador::agora() const
{
    if (m_owner && m_owner->Relogio.Agora)
        return m_owner->Relogio.Agora();
    return QDateTime::currentDateTime();
}

void TComandoIntegrador::aguardar(int milissegundos) const
{
    if (m_owner && m_owner->Relogio.Aguardar)
        m_owner->Relogio.Aguardar(milissegundos);
    else if (milissegundos > 0)
        QThread::msleep(ulong(milissegundos));
}

void TComandoIntegrador::log(const QString &linha) const
{
    if (m_owner)
        m_owner->GravarLog(linha);
}

// Does not return: the owner's Falhar logs and throws, and the throw below serves a command
// without an owner. Callers rely on this and continue without a check.
void TComandoIntegrador::falhar(const QString &mensagem) const
{
    if (m_owner)
        m_owner->Falhar(EComandoIntegradorException(mensagem));
    throw EComandoIntegradorException(mensagem);
}

// Writes the command file, polls for the answer until the deadline, then removes what is left of
// the command and unpacks the answer. Missing folders, file errors and a timeout leave by
// exception.
QString TComandoIntegrador::EnviarComando(int NumeroSessao, const QString &Nome, int TimeoutSegundos,
                                          const QString &Comando, const QString &ComandoParaCopia)
{
    QString resposta;
    Clear();
    if (m_pastaInput.isEmpty() || m_pastaOutput.isEmpty())
        falhar(QStringLiteral("Pastas do Integrador não configuradas"));

    // CriarArquivo takes the backup text from this member, also when the command is dropped again.
    // The guard empties it on every exit, exceptions included.
    m_textoCopia = ComandoParaCopia.isEmpty() ? Comando : ComandoParaCopia;
    const auto esquecerCopia = qScopeGuard([this] { m_textoCopia.clear(); });
    const QString sessao = QString::number(NumeroSessao);
    // Only the name is lowercased, not the folder: /in/, Consultar and session 123 give
    // /in/consultar-123, to which CriarArquivo adds the extension.
    const QString base = m_pastaInput + Nome.toLower() + QLatin1Char('-') + sessao;
    QString arquivo = CriarArquivo(base, Comando);

    const QDateTime inicio = agora();
    QDateTime proximaVerificacao = inicio.addSecs(5);
    // Zero or less selects the configured timeout, and 25 seconds is the floor for both: a request
    // for 10 waits 25, one for 40 waits 40.
    int segundos = TimeoutSegundos > 0 ? TimeoutSegundos : m_timeout;
    if (segundos < 25)
        segundos = 25;
    const QDateTime limite = inicio.addSecs(segundos);

    resposta = AguardarResposta(NumeroSessao);
    while (resposta.isEmpty() && agora() < limite) {
        aguardar(100);
        resposta = AguardarResposta(NumeroSessao);
        // Continuing goes back to the loop condition, so an answer ends the wait there, while an
        // early pass just polls again until five seconds have gone by.
        if (!resposta.isEmpty() || agora() <= proximaVerificacao)
            continue;
        proximaVerificacao = agora().addSecs(5);
        // Still there: the Integrador has not taken it. Dropping it again
        // under a new name makes it look at the folder afresh.
        if (QFile::exists(arquivo)) {
            log(QStringLiteral("Apagando arquivo não processado: ") + arquivo);
            QFile::remove(arquivo);
            // The new name starts from base again, so time suffixes do not pile up over several
            // resends.
            arquivo =
                CriarArquivo(base + QLatin1Char('-') + agora().toString(QStringLiteral("HHmmss")), Comando);
        }
    }

    // Runs after an answer and after a timeout alike, so a command nobody is waiting for does not
    // stay in the input folder.
    if (QFile::exists(arquivo)) {
        log(QStringLiteral("Apagando arquivo: ") + arquivo);
        QFile::remove(arquivo);
    }

    if (resposta.isEmpty()) {
        // Set before the throw, so a caller that catches the exception can still tell a timeout
        // from other failures.
        m_erroTimeout = true;
        falhar(QStringLiteral("Sem Resposta do Integrador"));
    }

    SalvarBackup(Nome + QStringLiteral("-resposta-") + sessao + QStringLiteral(".xml"), resposta);
    log(QStringLiteral("RespostaIntegrador: ") + resposta);
    m_ultimaResposta = resposta;
    m_resposta.LerResposta(resposta);
    // On the error code the whole document is returned unreduced; the code and its text are
    // already in m_resposta.
    if (m_resposta.Codigo == QLatin1String("EE"))
        return resposta;
    return ExtrairResposta(resposta);
}

// Writes under a temporary name and renames afterwards, so the .xml name appears only once the
// content is complete. Returns that final path, which EnviarComando watches and deletes.
QString TComandoIntegrador::CriarArquivo(const QString &Caminho, const QString &Texto)
{
    const QString temporario = Caminho + QStringLiteral(".tmp");
    log(QStringLiteral("Criando arquivo: ") + temporario);
    {
        // The command carries the activation code: only its owner reads it.
        const auto dono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QFile f(temporario);
        const QByteArray bytes = Texto.toUtf8();
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate, dono)) {
            // The permissions given to open apply when the file is created; this call covers a
            // leftover temporary file that already had others.
            f.setPermissions(dono);
            const bool gravado = f.write(bytes) == bytes.size();
            f.close();
            // Removing a short file lets the existence test below report it in the same way as one
            // that could not be created.
            if (!gravado)
                QFile::remove(temporario);
        }
    }
    if (!QFile::exists(temporario))
        falhar(QStringLiteral("Erro ao criar o arquivo: ") + temporario);

    SalvarBackup(temporario, m_textoCopia.isEmpty() ? Texto : m_textoCopia);

    const QString final = Caminho + QStringLiteral(".xml");
    log(QStringLiteral("Renomeando arquivo: ") + temporario + QStringLiteral(" para: ") + final);
    // QFile::rename does not overwrite, so an existing target ends here as an error, with the
    // temporary file removed.
    if (!QFile::rename(temporario, final)) {
        QFile::remove(temporario);
        falhar(QStringLiteral("Erro ao renomear o arquivo: ") + temporario + QStringLiteral(" para: ") +
               final);
    }
    return final;
}

// Leaves texto untouched on failure. An empty or cut-off file is an XML error, so it counts as not
// ready.
bool TComandoIntegrador::lerArquivoResposta(const QString &caminho, QString &texto) const
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // The Integrador may still be writing it: only a whole document counts.
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return false;
    texto = dfeutil::DecodificarArquivoXml(bytes);
    return true;
}

QString TComandoIntegrador::AguardarResposta(int NumeroSessao)
{
    log(agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
        QStringLiteral(" - AguardaArqResposta, sessao: ") + QString::number(NumeroSessao));
    // The list is taken before the short pause, giving listed files time to be finished; a file
    // arriving during the pause waits for the next poll.
    const QFileInfoList arquivos =
        QDir(m_pastaOutput).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Unsorted);
    aguardar(50);

    for (const QFileInfo &info : arquivos) {
        const QString caminho = info.filePath();
        QString texto;
        bool lido = lerArquivoResposta(caminho, texto);
        // A file still being written gets five more tries; one that is gone
        // was taken by its own session's program.
        for (int tentativa = 0; !lido && tentativa < 5 && QFile::exists(caminho); ++tentativa) {
            // One unreadable file can hold a poll for 2.5 seconds (5 x 500 ms), and the deadline
            // in EnviarComando is checked only between polls.
            aguardar(500);
            lido = lerArquivoResposta(caminho, texto);
        }
        if (!lido)
            continue;

        Leitor.Arquivo = texto;
        // Files without a session number, or with another one, are left in the folder, since other
        // sessions may share it.
        if (Leitor.rExtrai(1, QStringLiteral("Identificador")).isEmpty())
            continue;
        bool numero = false;
        int sessao = 0;
        try {
            sessao = Leitor.rCampo(tcStr, QStringLiteral("Valor")).toString().trimmed().toInt(&numero);
        } catch (const ERADuException &) {
            numero = false;
        }
        // A text that is not a number converts to 0, so the flag keeps it from matching a session
        // numbered 0.
        if (numero && sessao == NumeroSessao) {
            QFile::remove(caminho);
            return texto.trimmed();
        }
    }
    return QString();
}

QString TComandoIntegrador::ExtrairResposta(const QString &AResposta)
{
    QString resultado;
    Leitor.Arquivo = AResposta;
    // The retorno element wins over Resposta, and Erro is looked up in either case, so an answer
    // can give both content and an error text.
    if (!Leitor.rExtrai(1, QStringLiteral("retorno")).isEmpty())
        resultado = conteudoDoBlocoIntegrador(Leitor.Grupo);
    else if (!Leitor.rExtrai(1, QStringLiteral("Resposta")).isEmpty())
        resultado = conteudoDoBlocoIntegrador(Leitor.Grupo);
    if (!Leitor.rExtrai(1, QStringLiteral("Erro")).isEmpty())
        m_ultimoErro = conteudoDoBlocoIntegrador(Leitor.Grupo);
    // With neither content nor error, the caller gets the whole answer. An empty result therefore
    // means that UltimoErro has a text.
    if (resultado.isEmpty() && m_ultimoErro.isEmpty())
        resultado = AResposta;
    return resultado;
}

// Keeps a copy in a folder per day. An empty backup folder turns this off, and a failed write is
// only logged, so it does not stop the command.
void TComandoIntegrador::SalvarBackup(const QString &NomeArquivo, const QString &Texto)
{
    if (m_pastaBackup.isEmpty())
        return;
    const QString pasta = QDir(m_pastaBackup).filePath(agora().toString(QStringLiteral("yyyyMMdd")));
    // Drops the folder and the last extension, so the copy of /in/consultar-123.tmp is named
    // consultar-123.xml.
    const QString nome = QFileInfo(NomeArquivo).completeBaseName() + QStringLiteral(".xml");
    const QString caminho = QDir(pasta).filePath(nome);
    QFile f(caminho);
    const QByteArray bytes = Texto.toUtf8();
    if (!QDir().mkpath(pasta) || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(bytes) != bytes.size())
        log(QStringLiteral("Erro ao gravar a cópia: ") + caminho);
}

// ---- TMetodo, TParametro ------------------------------------------------------

void TMetodo::GerarMetodo(int NumeroSessao, const QString &NomeComponente, const QString &NomeMetodo)
{
    // The groups opened here stay open for the parameters until FinalizarMetodo closes them in
    // reverse order. AdicionarParametros must keep its value between the two calls, or the
    // Parametros tags no longer pair.
    m_gerador.wGrupo(QStringLiteral("Integrador"));
    m_gerador.wGrupo(QStringLiteral("Identificador"));
    m_gerador.wCampo(tcStr, QString(), QStringLiteral("Valor"), 1, 99, 1, QString::number(NumeroSessao));
    m_gerador.wGrupo(QStringLiteral("/Identificador"));
    m_gerador.wGrupo(QStringLiteral("Componente Nome=\"") + dfeproc::EscaparAtributo(NomeComponente) +
                     QLatin1Char('"'));
    m_gerador.wGrupo(QStringLiteral("Metodo Nome=\"") + dfeproc::EscaparAtributo(NomeMetodo) +
                     QLatin1Char('"'));
    if (AdicionarParametros)
        m_gerador.wGrupo(QStringLiteral("Parametros"));
}

void TMetodo::FinalizarMetodo()
{
    if (AdicionarParametros)
        m_gerador.wGrupo(QStringLiteral("/Parametros"));
    m_gerador.wGrupo(QStringLiteral("/Metodo"));
    m_gerador.wGrupo(QStringLiteral("/Componente"));
    m_gerador.wGrupo(QStringLiteral("/Integrador"));
}

void TParametro::GerarParametro(const QString &Nome, const QString &Valor)
{
    m_gerador.wGrupo(QStringLiteral("Parametro"));
    m_gerador.wCampo(tcStr, QString(), QStringLiteral("Nome"), 1, 99, 1, Nome);
    m_gerador.wCampo(tcStr, QString(), QStringLiteral("Valor"), 1, 99, 1, Valor, QString(),
                     !ehSecaoCDATAIntegrador(Valor));
    m_gerador.wGrupo(QStringLiteral("/Parametro"));
}

// ---- TRADuIntegrador ----------------------------------------------------------

namespace raduintegrador {

// The method and parameter writers share this object's generator, so their calls build one
// document in the order they are made.
TRADuIntegrador::TRADuIntegrador(QObject *AOwner)
    : ::TRADuIntegrador(AOwner), m_comando(std::make_unique<TComandoIntegrador>(this)), m_metodo(m_gerador),
      m_parametro(m_gerador)
{
    Relogio.Agora = [] { return QDateTime::currentDateTime(); };
    Relogio.Aguardar = [](int ms) {
        if (ms > 0)
            QThread::msleep(ulong(ms));
    };
    Limpar();
}

TRADuIntegrador::~TRADuIntegrador() = default;

// The handler sees each line first and can set tratado to keep it out of the file. With no file
// name, the handler is the only outlet.
void TRADuIntegrador::GravarLog(const QString &ALogLine)
{
    bool tratado = false;
    if (OnGravarLog)
        OnGravarLog(ALogLine, tratado);
    if (tratado || m_arqLOG.isEmpty())
        return;
    const QDateTime quando = Relogio.Agora ? Relogio.Agora() : QDateTime::currentDateTime();
    QFile f(m_arqLOG);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write((quando.toString(QStringLiteral("dd/MM/yy HH:mm:ss:zzz")) + QStringLiteral(" - ") + ALogLine +
                 QLatin1Char('\n'))
                    .toUtf8());
}

void TRADuIntegrador::Falhar(const EIntegradorException &e)
{
    GravarLog(QStringLiteral("EIntegradorException: ") + e.message());
    throw e;
}

// A separate overload keeps the thrown type: throwing through a common base reference would lose
// it, and callers could not catch the two apart.
void TRADuIntegrador::Falhar(const EComandoIntegradorException &e)
{
    GravarLog(QStringLiteral("EComandoIntegradorException: ") + e.message());
    throw e;
}

// The draw runs from 0 to 999998. The handler receives it and may replace it, but a result of zero
// or less is discarded in favour of the draw.
int TRADuIntegrador::GerarNumeroSessao()
{
    const int sorteado = int(QRandomGenerator::global()->bounded(999999));
    if (!OnGetNumeroSessao)
        return sorteado;
    int numero = sorteado;
    OnGetNumeroSessao(numero);
    return numero > 0 ? numero : sorteado;
}

QString TRADuIntegrador::gerarDocumento(const QStringList &parametros)
{
    // Enviar runs this twice on the same generator, so the earlier text and alerts must go first.
    m_gerador.LayoutArquivoTXT.clear();
    m_gerador.ListaDeAlertas.clear();
    m_gerador.ArquivoFormatoXML.clear();
    m_gerador.ArquivoFormatoTXT.clear();
    m_metodo.GerarMetodo(NumeroSessao(), NomeComponente(), NomeMetodo());
    for (const QString &linha : parametros) {
        // Only the first equals sign separates, so a value may hold more of them: nome=a=b gives
        // nome and a=b. A line without one becomes a parameter with an empty value.
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual < 0)
            m_parametro.GerarParametro(linha, QString());
        else
            m_parametro.GerarParametro(linha.left(igual), linha.mid(igual + 1));
    }
    m_metodo.FinalizarMetodo();
    return m_gerador.ArquivoFormatoXML;
}

QString TRADuIntegrador::GerarXml()
{
    return gerarDocumento(Parametros());
}

QStringList TRADuIntegrador::parametrosMascarados() const
{
    QStringList r;
    for (const QString &linha : Parametros()) {
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual < 0) {
            r << linha;
            continue;
        }
        const QString nome = linha.left(igual);
        const QString valor = linha.mid(igual + 1);
        // An empty secret stays empty, so the copy still shows that none was given; other secrets
        // get a mask of fixed length that does not reveal theirs.
        if (parametrosSecretosIntegrador().contains(nome.trimmed(), Qt::CaseInsensitive))
            r << nome + QLatin1Char('=') + (valor.trimmed().isEmpty() ? valor : kMascaraIntegrador);
        else
            r << nome + QLatin1Char('=') +
                     dfeutil::MascararElementos(valor, elementosSecretosIntegrador(), kMascaraIntegrador);
    }
    return r;
}

QString TRADuIntegrador::Enviar(bool AdicionarNumeroSessao)
{
    Resposta().clear();
    m_comando->Clear();
    // Must come before GerarXml, which writes this number into Identificador, the value
    // AguardarResposta later compares.
    setNumeroSessao(GerarNumeroSessao());
    const QString sessao = QString::number(NumeroSessao());

    if (AdicionarNumeroSessao)
        Parametros().prepend(QStringLiteral("numeroSessao=") + sessao);

    const QString comando = GerarXml();
    if (NomeMetodo().isEmpty())
        Falhar(EIntegradorException(QStringLiteral("NomeMetodo não definido")));
    if (PastaInput().isEmpty() || PastaOutput().isEmpty())
        Falhar(EComandoIntegradorException(QStringLiteral("Pastas do Integrador não configuradas")));
    // Overwrites the generator's text, which is why the real command was first kept in comando.
    // Only this masked version goes to the log line and the backup.
    const QString mascarado = gerarDocumento(parametrosMascarados());

    const QDateTime agora = Relogio.Agora ? Relogio.Agora() : QDateTime::currentDateTime();
    const QString nomeArquivo =
        NomeMetodo() + QLatin1Char('-') + agora.toString(QStringLiteral("yyyyMMddHHmmss"));

    GravarLog(QStringLiteral("Sessão: ") + sessao + QStringLiteral(", Dados: ") + mascarado);
    // The 0 leaves the timeout to the command's own setting.
    QString resposta = m_comando->EnviarComando(NumeroSessao(), nomeArquivo, 0, comando, mascarado);
    GravarLog(QStringLiteral("Sessão: ") + sessao + QStringLiteral(", Resposta: ") +
              TrechoParaMensagem(resposta));

    // Reached when the answer held an Erro text and no content; that text becomes the exception's
    // message.
    if (resposta.isEmpty()) {
        const QString erro = m_comando->UltimoErro();
        Falhar(EIntegradorException(erro.isEmpty() ? QStringLiteral("Sem resposta do Integrador") : erro));
    }
    // Strips a leading backslash and quote before the split, so they do not stick to the first
    // field: 123|OK gives the fields 123 and OK.
    if (resposta.startsWith(QLatin1String("\\\"")))
        resposta.remove(0, 2);
    Resposta() = resposta.split(QLatin1Char('|'));
    return resposta;
}

} // namespace raduintegrador
