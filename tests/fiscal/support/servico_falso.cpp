/*
 * Runs an httplib server on a background thread and answers each request from a table of routes
 * that the test fills in. The GET, POST, PUT and DELETE handlers all lead to Dados::atender, which
 * converts the request, records it, looks up its handler and plays back the Roteiro that handler
 * returns. The test's thread and the server's threads share the routes and the record, both
 * guarded by one mutex. The constructor returns once the server is listening, so routes can be
 * added or replaced while it runs.
 */
#include "servico_falso.h"

#include <QMutex>
#include <atomic>
#include <chrono>
#include <httplib.h>
#include <map>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <thread>

namespace fiscalteste {

// The first match wins, whatever its case. A missing header and an empty one both give an empty
// result.
QByteArray Requisicao::cabecalho(const QByteArray &nome) const
{
    for (const auto &c : cabecalhos)
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
            return c.second;
    return {};
}

struct ServicoFalso::Dados
{
    std::unique_ptr<httplib::Server> servidor;
    // Points to the same object as servidor, which owns it; null means plain http.
    httplib::SSLServer *servidorTLS = nullptr;
    std::thread thread;
    int porta = 0;
    // Cuts scripted delays short when the server is being destroyed.
    std::atomic<bool> parando{false};
    mutable QMutex mutex;
    QList<Requisicao> requisicoes;
    // (path, action) -> handler
    std::map<std::pair<QByteArray, QByteArray>, std::function<Roteiro(const Requisicao &)>> rotas;

    void atender(const httplib::Request &req, httplib::Response &res);
};

namespace {

QByteArray acaoDe(const httplib::Request &req)
{
    QByteArray acao = QByteArray::fromStdString(req.get_header_value("SOAPAction")).trimmed();
    // The header's value often comes in quotes. A quoted empty action becomes empty here and falls
    // through to the content type.
    if (acao.startsWith('"') && acao.endsWith('"') && acao.size() >= 2)
        acao = acao.mid(1, acao.size() - 2);
    if (!acao.isEmpty())
        return acao;
    // SOAP 1.2 may name it in the content type.
    const QByteArray tipo = QByteArray::fromStdString(req.get_header_value("Content-Type"));
    // For example, application/soap+xml; action="urn:x" gives urn:x.
    for (QByteArray parte : tipo.split(';')) {
        parte = parte.trimmed();
        if (parte.startsWith("action="))
            return parte.mid(7).replace('"', "");
    }
    return {};
}

QByteArray titularDe(const httplib::Request &req)
{
    if (!req.ssl)
        return {};
    // This call adds a reference to the certificate, hence the X509_free below.
    X509 *cert = SSL_get1_peer_certificate(req.ssl);
    if (!cert)
        return {};
    char texto[512] = {};
    X509_NAME_oneline(X509_get_subject_name(cert), texto, sizeof texto);
    X509_free(cert);
    return QByteArray(texto);
}

} // namespace

void ServicoFalso::Dados::atender(const httplib::Request &req, httplib::Response &res)
{
    Requisicao r;
    r.metodo = QByteArray::fromStdString(req.method);
    r.caminho = QByteArray::fromStdString(req.target);
    for (const auto &[nome, valor] : req.headers) {
        // The library files the peer's address among the headers.
        if (nome == "REMOTE_ADDR" || nome == "REMOTE_PORT" || nome == "LOCAL_ADDR" || nome == "LOCAL_PORT")
            continue;
        r.cabecalhos.append({QByteArray::fromStdString(nome), QByteArray::fromStdString(valor)});
    }
    r.corpo = QByteArray::fromStdString(req.body);
    for (const auto &[nome, parte] : req.files)
        r.partes.append({QByteArray::fromStdString(parte.name), QByteArray::fromStdString(parte.filename),
                         QByteArray::fromStdString(parte.content_type),
                         QByteArray::fromStdString(parte.content)});
    r.acaoSoap = acaoDe(req);
    r.titular = titularDe(req);
    std::function<Roteiro(const Requisicao &)> manipulador;
    {
        // Recording comes before the lookup, so requests that end in 404 are listed too. The
        // handler is copied out and called after the lock is released: it may then call rota() or
        // requisicoes() without a deadlock, and a slow one does not hold up other requests.
        QMutexLocker l(&mutex);
        requisicoes.append(r);
        const QByteArray caminho = QByteArray::fromStdString(req.path);
        // A route for the exact action wins over the path's route for any action.
        auto it = rotas.find({caminho, r.acaoSoap});
        if (it == rotas.end())
            it = rotas.find({caminho, QByteArray()});
        if (it != rotas.end())
            manipulador = it->second;
    }
    if (!manipulador) {
        res.status = 404;
        res.set_content("sem rota", "text/plain");
        return;
    }
    const Roteiro roteiro = manipulador(r);
    // Waits in steps of 10 ms so that the destructor need not sit out a long delay.
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(roteiro.atrasoMs);
    while (!parando && std::chrono::steady_clock::now() < fim)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.status = roteiro.status;
    for (const auto &c : roteiro.cabecalhos)
        res.set_header(c.first.toStdString(), c.second.toStdString());
    // A body of 20 bytes is announced as 1020, and returning false makes httplib drop the
    // connection. The lambda holds its own copy of the text because it runs after this method has
    // returned.
    if (roteiro.derrubar) {
        const std::string parte = roteiro.corpo.toStdString();
        res.set_content_provider(parte.size() + 1000, roteiro.tipo.toStdString(),
                                 [parte](size_t, size_t, httplib::DataSink &sink) {
                                     sink.write(parte.data(), parte.size());
                                     return false; // the connection is closed here
                                 });
        return;
    }
    res.set_content(roteiro.corpo.toStdString(), roteiro.tipo.toStdString());
}

ServicoFalso::ServicoFalso(const QString &certificado, const QString &chave, const QString &caClientes)
    : d(std::make_unique<Dados>())
{
    const QByteArray c = certificado.toLocal8Bit(), k = chave.toLocal8Bit(), ca = caClientes.toLocal8Bit();
    if (certificado.isEmpty()) {
        d->servidor = std::make_unique<httplib::Server>();
    } else {
        // A null authority file means that clients are not asked for a certificate.
        auto tls = std::make_unique<httplib::SSLServer>(c.constData(), k.constData(),
                                                        caClientes.isEmpty() ? nullptr : ca.constData());
        d->servidorTLS = tls.get();
        d->servidor = std::move(tls);
    }
    const auto atender = [this](const httplib::Request &req, httplib::Response &res) {
        d->atender(req, res);
    };
    d->servidor->Get(".*", atender);
    d->servidor->Post(".*", atender);
    d->servidor->Put(".*", atender);
    d->servidor->Delete(".*", atender);
    // Binding before the thread starts makes the port known to url() as soon as the constructor
    // ends.
    d->porta = d->servidor->bind_to_any_port("127.0.0.1");
    d->thread = std::thread([this] { d->servidor->listen_after_bind(); });
    // Without this wait, a destructor called at once could stop a server that is not yet listening
    // and then hang in join().
    while (!d->servidor->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

ServicoFalso::~ServicoFalso()
{
    // Set before stop(), because join() waits for the requests still being answered.
    d->parando = true;
    d->servidor->stop();
    d->thread.join();
}

int ServicoFalso::porta() const
{
    return d->porta;
}

void ServicoFalso::setCertificadoClienteOpcional(bool opcional)
{
    if (!d->servidorTLS)
        return;
    // Affects connections accepted from now on; those already open keep their mode.
    SSL_CTX_set_verify(d->servidorTLS->ssl_context(),
                       opcional ? SSL_VERIFY_PEER : SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT,
                       nullptr);
}

QString ServicoFalso::url(const QString &caminho) const
{
    // caminho needs its leading slash. It is filled in last, so an escape such as %20 in it stays
    // as it is.
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(d->servidorTLS ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(d->porta)
        .arg(caminho);
}

void ServicoFalso::rota(const QByteArray &caminho, const Roteiro &roteiro, const QByteArray &acaoSoap)
{
    rota(
        caminho, [roteiro](const Requisicao &) { return roteiro; }, acaoSoap);
}

void ServicoFalso::rota(const QByteArray &caminho, std::function<Roteiro(const Requisicao &)> manipulador,
                        const QByteArray &acaoSoap)
{
    QMutexLocker l(&d->mutex);
    // Registering the same path and action again replaces the handler; a request that already
    // copied the old one finishes with it.
    d->rotas[{caminho, acaoSoap}] = std::move(manipulador);
}

QList<Requisicao> ServicoFalso::requisicoes() const
{
    // The caller gets a snapshot, which later requests do not change.
    QMutexLocker l(&d->mutex);
    return d->requisicoes;
}

} // namespace fiscalteste
