#pragma once
// What every transfer of this folder shares on libcurl: the one-time global
// set-up, the socket opener that holds the loopback guard of test builds, and
// trust anchors added to a connection's certificate store.
#include <QByteArray>
#include <QList>
#include <QString>
#include <curl/curl.h>

namespace net::curlcomum {

void globalInit();

// The CURLOPT_OPENSOCKETFUNCTION of every handle: with the loopback guard
// on, a connection to any other address is refused before a byte is sent.
curl_socket_t openSocket(void *, curlsocktype, curl_sockaddr *address);

// Adds the certificates of the PEM texts to the store of an OpenSSL context
// (the one the system bundle was loaded into).
void addAnchors(void *sslContext, const QList<QByteArray> &pems);

// What a failed transfer means, in the words the program shows its user:
// the library's own texts are English and name its internals.
QString errorText(CURLcode code);

} // namespace net::curlcomum
