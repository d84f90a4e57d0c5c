#pragma once
// A fake tax service for the tests: an HTTPS server on 127.0.0.1 and an
// ephemeral port, in threads of its own. Its certificate comes from the test
// CA and a client must present a certificate of that CA, or the handshake
// fails. Requests are routed by path and SOAP action to scripted answers and
// every one is recorded.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

namespace fiscalteste {

using Cabecalhos = QList<QPair<QByteArray, QByteArray>>;

// One part of a multipart form.
struct ParteFormulario
{
    QByteArray nome;
    QByteArray arquivo; // filename, empty when none
    QByteArray tipo;    // the part's Content-Type
    QByteArray conteudo;
};

// One request as the server saw it.
struct Requisicao
{
    QByteArray metodo;
    QByteArray caminho;            // with the query
    Cabecalhos cabecalhos;         // as received, in order
    QByteArray corpo;              // empty for a multipart form, which comes as its parts
    QList<ParteFormulario> partes; // of a multipart form, in the order of their names
    QByteArray acaoSoap;           // SOAPAction header or the action of the Content-Type
    QByteArray titular;            // subject of the client certificate, one line

    QByteArray cabecalho(const QByteArray &nome) const;
};

// A scripted answer.
struct Roteiro
{
    int status = 200;
    QByteArray corpo;
    QByteArray tipo = "application/soap+xml; charset=utf-8";
    Cabecalhos cabecalhos;
    int atrasoMs = 0;      // waits before answering
    bool derrubar = false; // announces a long body, sends a little and closes
};

class ServicoFalso
{
  public:
    // certificado and chave: the server's PEM files; caClientes: the PEM file
    // of the authorities whose client certificates are accepted. An empty
    // certificado makes a plain http server (url() then says "http").
    ServicoFalso(const QString &certificado, const QString &chave, const QString &caClientes);
    ~ServicoFalso();
    ServicoFalso(const ServicoFalso &) = delete;
    ServicoFalso &operator=(const ServicoFalso &) = delete;

    int porta() const;
    // With caClientes: a client without a certificate is let in too (one that
    // presents a certificate must still present one of those authorities).
    void setCertificadoClienteOpcional(bool opcional);
    // "https://127.0.0.1:<porta>" + caminho ("http://" for a plain server).
    QString url(const QString &caminho) const;

    // Answers of a path (without query); an empty action takes any. A path
    // without route answers 404.
    void rota(const QByteArray &caminho, const Roteiro &roteiro, const QByteArray &acaoSoap = {});
    void rota(const QByteArray &caminho, std::function<Roteiro(const Requisicao &)> manipulador,
              const QByteArray &acaoSoap = {});

    QList<Requisicao> requisicoes() const;

  private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

} // namespace fiscalteste
