#pragma once
// HTTP provider of the security facade on libcurl over OpenSSL: SOAP posts
// and downloads with the company certificate as client certificate. Every
// library choice of the facade creates this one provider on this platform.
#include "radudfessl.h"

#include <atomic>

class TDFeHttpOpenSSL : public TDFeSSLHttpClass
{
  public:
    explicit TDFeHttpOpenSSL(TDFeSSL *dfeSSL);

    QString ClassName() const override { return QStringLiteral("TDFeHttpOpenSSL"); }
    // Takes the facade's settings for the next request; refuses the
    // protocol versions that are no longer allowed.
    void ConfigConnection() override;
    // The transfer's error: code and text, or the last refusal.
    QString GetLastErrorDesc() override;
    void Execute() override;
    // Safe from any thread: the running transfer stops at its next progress
    // report and ends with libcurl's "aborted" code.
    void Abortar() override { m_abortar = true; }

    // Text of the last error this provider raised.
    QString UltimoErro;
    // Time-out of the transfer in milliseconds; 0 takes the facade's.
    int32_t TimeOutTransferencia = 0;

  private:
    [[noreturn]] void GerarErroHttp(const QString &msg);

    std::atomic<bool> m_abortar{false};
    QString m_erroTransferencia;
    QByteArray m_pfx;
    QByteArray m_senha;
    int m_tls = 0;
};

// Text of a transfer error: "Erro: " + code + " - " + the Portuguese text of
// the nearest known error (when there is one) + " - " + libcurl's text.
QString DescricaoErroHttp(int codigo, const QString &textoBiblioteca);
// Whether a transfer error code means the service could not be reached or
// the exchange broke off: host or proxy not resolved, connection refused or
// failed, time-out, TLS handshake, send or receive error, empty reply.
bool ErroHttpDeTransporte(int codigo);
