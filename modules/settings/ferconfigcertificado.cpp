/*
 * Fills a TDFeSSL from section NFE of the certificate settings file. LerConfigCertificado does the
 * reading, and RegistrarLeitura offers it under a call name, so that BtnCertClick and
 * SpeedButton12Click can pass their own object in a QVariantMap through entrypoints.
 */
#include "ferconfigcertificado.h"

#include "chavesconfig.h"
#include "configpaginas.h"
#include "entrypoints.h"
#include "fiscal/dfe/radudfessl.h"
#include "vx_cripto.h"
#include "vx_inifile.h"

#include <QFileInfo>

namespace ferconfigcert {

namespace {

int fccPosicao(const QString &chave, int padrao)
{
    // Text that is not a whole number, such as "abc", gives padrao instead of the 0 that toInt
    // returns.
    bool ok = false;
    const int v = LoadConfigFile(TConfigPaginas::ArquivoCertificado(), QStringLiteral("NFE"), chave,
                                            padrao)
                      .toInt(&ok);
    return ok ? v : padrao;
}

} // namespace

void LerConfigCertificado(TDFeSSL &ssl, bool comCertificado)
{
    // The file holds a list position and the enum value is one higher: with no entry, position 2
    // becomes 3. BtnCertClick maps its combos the same way, so both must change together.
    ssl.setSSLCryptLib(static_cast<TSSLCryptLib>(fccPosicao(QStringLiteral("CERT_CRIPTO"), 2) + 1));
    ssl.setSSLHttpLib(static_cast<TSSLHttpLib>(fccPosicao(QStringLiteral("CERT_HTTP"), 1) + 1));
    ssl.setSSLXmlSignLib(static_cast<TSSLXmlSignLib>(fccPosicao(QStringLiteral("CERT_ASSINA"), 3) + 1));
    const int segur = fccPosicao(QStringLiteral("CERT_SEGUR"), 5);
    ssl.SSLType = static_cast<TSSLType>(segur == 6 ? 7 : segur);
    if (!comCertificado)
        return;
    const QString arquivo = TConfigPaginas::ArquivoCertificado();
    const QString cert =
        LoadConfigFile(arquivo, QStringLiteral("NFE"), QStringLiteral("CERT1"), QString()).toString().trimmed();
    const QString cifrada =
        LoadConfigFile(arquivo, QStringLiteral("NFE"), QStringLiteral("CERT2"), QString()).toString();
    const QString senha = cifrada.isEmpty() ? QString() : Decripta(cifrada, ChaveConfig(TChaveConfig::Certificado));
    const QString sufixo = QFileInfo(cert).suffix().toLower();
    // A name with a certificate extension counts as a file even when it does not exist; other text
    // is taken as a serial number.
    if (QFileInfo::exists(cert) || sufixo == QLatin1String("pfx") || sufixo == QLatin1String("p12") ||
        sufixo == QLatin1String("p7b"))
        ssl.setArquivoPFX(cert);
    else
        ssl.setNumeroSerie(cert);
    ssl.setSenha(senha.toUtf8());
    ssl.CarregarCertificado();
}

void RegistrarLeitura()
{
    const QString nome = QStringLiteral("radu_lerconfigcertificado");
    if (entrypoints::HasCall(nome))
        return;
    entrypoints::RegisterCall(nome, [](QVariantMap &v) {
        // The pointer travels as a quintptr; a missing "SSL" value gives 0 and the call does
        // nothing.
        auto *ssl = reinterpret_cast<TDFeSSL *>(v.value(QStringLiteral("SSL")).value<quintptr>());
        if (ssl)
            LerConfigCertificado(*ssl, v.value(QStringLiteral("Certificado")).toBool());
    });
}

} // namespace ferconfigcert
