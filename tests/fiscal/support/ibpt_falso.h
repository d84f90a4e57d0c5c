#pragma once
// A fake of the IBPT's tax-approximation API for the tests: HTTPS on
// 127.0.0.1 (no client certificate asked), "/api/v1/produtos" and
// "/api/v1/servicos" answering from a small table of rates by the query's
// "codigo", and a count of the queries it answered.
//
// The table (state ignored unless said):
//   "84713012" goods: national 6, imported 8, state 10, municipal 0, key "22.1.B";
//   "85176255" goods: "," decimals ("13,45"), an accented description with
//       ":" and ",", key "22.1.C";
//   "115022000" services: national 4, state 0, municipal 2, key "22.1.S";
//   "99999999" and "999999999": description "null" in any case (unknown);
//   "50000000": HTTP 500;
//   "30200000": a 302 to another path on the same server, which answers as
//       "84713012" does.
// Every answer's validity ends a year after today; "84713012" in "RJ" has
// key "22.1.RJ".
#include "servico_falso.h"

#include <QString>
#include <memory>

namespace fiscalteste {

class IBPTFalso
{
  public:
    // certificado and chave: the server's PEM files.
    IBPTFalso(const QString &certificado, const QString &chave);
    ~IBPTFalso();

    // "127.0.0.1:<port>", the host setting of the client.
    QString host() const;
    // Queries asked on the two API paths (a redirected one counts once).
    int consultas() const;
    // The requests as the server saw them.
    QList<Requisicao> requisicoes() const;

  private:
    std::unique_ptr<ServicoFalso> m_servico;
};

} // namespace fiscalteste
