/*
 * Runs one HTTP exchange on a worker thread that the constructor starts. The worker gathers the
 * answer or the error in local texts, publishes both under m_mutex and then raises m_terminado.
 * The state flags are atomic because both threads use them.
 */
#include "radudfesendthread.h"

#include "radudfeexception.h"
#include "radudfehttpopenssl.h"
#include "radudfessl.h"

TDFeSendThread::TDFeSendThread(TDFeSSL *dfeSSL, const QString &conteudoXML, const QString &url,
                               const QString &soapAction, const QString &mimeType, const QString &autorizacao,
                               bool validarCodigoRetorno)
    : m_dfeSSL(dfeSSL), m_conteudoXML(conteudoXML), m_url(url), m_soapAction(soapAction),
      m_mimeType(mimeType), m_autorizacao(autorizacao), m_validarCodigoRetorno(validarCodigoRetorno)
{
    if (!dfeSSL || conteudoXML.isEmpty() || url.isEmpty())
        throw VOVUrURaZazerurar(QStringLiteral("TDFeSendThread, parâmetros inválidos"));
    m_criticalSection = dfeSSL->CriticalSection();
    // On an OpenSSL provider, a TimeOut of 5000 gives a transfer limit of 6000.
    m_http = dfeSSL->NovoSSLHttpClass();
    // The caller's deadline ends the exchange; the transfer's own time-out
    // comes later, so the caller always reports the deadline it set.
    if (auto *openSSL = dynamic_cast<TDFeHttpOpenSSL *>(m_http.get()))
        openSSL->TimeOutTransferencia = dfeSSL->TimeOut > 0 ? dfeSSL->TimeOut + 1000 : 0;
    // Started last, because executar reads the members set above.
    m_thread = std::thread([this] { executar(); });
}

TDFeSendThread::~TDFeSendThread()
{
    // Without this, join could wait for the whole exchange.
    Abortar();
    if (m_thread.joinable())
        m_thread.join();
}

QString TDFeSendThread::Resposta() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_resposta;
}

QString TDFeSendThread::Erro() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_erro;
}

void TDFeSendThread::Abortar()
{
    // Set first, so a worker still waiting for the facade's lock skips Enviar.
    m_abortado = true;
    m_http->Abortar();
}

void TDFeSendThread::executar()
{
    QString resposta, erro;
    {
        std::lock_guard<std::mutex> trava(*m_criticalSection);
        if (!m_abortado) {
            m_emTransmissao = true;
            // An exception leaving the thread function would terminate the program.
            try {
                m_http->Enviar(m_conteudoXML, m_url, resposta, m_validarCodigoRetorno, m_autorizacao,
                               m_mimeType, m_soapAction);
            } catch (const rtl::Exception &e) {
                erro = e.message();
            } catch (const std::exception &e) {
                erro = QString::fromUtf8(e.what());
            }
            m_emTransmissao = false;
        }
    }
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_resposta = resposta;
        m_erro = erro;
    }
    // Raised after the texts are stored, so whoever sees it true reads final values; both are
    // empty if the exchange never started.
    m_terminado = true;
}
