#pragma once
// The worker thread of the security facade's sends: one exchange on an HTTP
// provider of its own, under the facade's lock, so that the caller can give
// up on a server that does not answer.
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class TDFeSSL;
class TDFeSSLHttpClass;

class TDFeSendThread
{
  public:
    // Starts at once. Raises "TDFeSendThread, parâmetros inválidos" without
    // facade, XML or URL.
    TDFeSendThread(TDFeSSL *dfeSSL, const QString &conteudoXML, const QString &url, const QString &soapAction,
                   const QString &mimeType, const QString &autorizacao, bool validarCodigoRetorno);
    // Aborts a running exchange and waits for the thread to end.
    ~TDFeSendThread();
    TDFeSendThread(const TDFeSendThread &) = delete;
    TDFeSendThread &operator=(const TDFeSendThread &) = delete;

    bool Terminado() const { return m_terminado; }
    // True while the exchange itself runs.
    bool EmTransmissao() const { return m_emTransmissao; }
    QString Resposta() const;
    QString Erro() const;
    // Stops the exchange (or keeps it from starting).
    void Abortar();

  private:
    void executar();

    TDFeSSL *m_dfeSSL;
    std::shared_ptr<std::mutex> m_criticalSection;
    std::unique_ptr<TDFeSSLHttpClass> m_http;
    QString m_conteudoXML, m_url, m_soapAction, m_mimeType, m_autorizacao;
    bool m_validarCodigoRetorno;
    mutable std::mutex m_mutex; // guards the two texts
    QString m_resposta, m_erro;
    std::atomic<bool> m_terminado{false};
    std::atomic<bool> m_emTransmissao{false};
    std::atomic<bool> m_abortado{false};
    std::thread m_thread;
};
