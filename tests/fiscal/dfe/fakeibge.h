/*
 * Runs an httplib server on a thread of its own inside the test process. The constructor loads two
 * CSV files into JSON arrays, registers three routes, binds the port and returns once the server
 * is running; the destructor stops and joins it. Each route picks its part of the arrays and
 * passes it to responder, which counts the request, applies the failure set in falha and
 * compresses the body if asked. The arrays are filled before the thread starts and then only read,
 * so they need no lock, while the counters are guarded by m_mutex or atomic.
 */
#pragma once
// A stand-in for the IBGE locality service on 127.0.0.1 and an ephemeral
// port. Its answers are built from data/municipios (states and
// municipalities in the service's JSON shape), gzip-compressed when the
// request accepts it. It counts the requests per path and can be told to
// fail in the ways a real network answer may.
#include "dfeutil.h"
#include "testutil.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QStringList>
#include <atomic>
#include <httplib.h>
#include <thread>
#include <zlib.h>

namespace testutil {

// The route handlers and the server thread capture this, so the object has to stay at one address
// as long as it lives.
class FakeIBGE
{
  public:
    // The chosen value stays in force for every later request until it is changed.
    enum class Falha {
        Nenhuma,
        Erro500,      // status 500 with an error page
        JsonQuebrado, // a JSON text cut in the middle
        GzipCortado,  // a gzip body cut in half (the transfer itself is whole)
        NaoLista,     // a JSON object instead of an array
        ItensRuins,   // array with a number and a string among the objects
        Bomba,        // a small gzip body that unpacks to far more than any answer
        SemCampos,    // municipalities answer: first object lacks "id", second "nome"
    };

    FakeIBGE()
    {
        // Has to come first: the routes serve the arrays that it fills.
        carregarDados();
        m_jsonUfs = QJsonDocument(m_ufs).toJson(QJsonDocument::Compact);
        m_jsonCidades = QJsonDocument(m_cidades).toJson(QJsonDocument::Compact);
        // httplib matches the pattern against the whole path, so the final slash is required and
        // the longer municipality paths do not land here.
        m_server.Get(R"(/api/v1/localidades/estados/)",
                     [this](const httplib::Request &req, httplib::Response &res) {
                         responder(req, res, QStringLiteral("estados"),
                                   QJsonDocument(m_ufs).toJson(QJsonDocument::Compact));
                     });
        m_server.Get(R"(/api/v1/localidades/estados/(\d+)/municipios)",
                     [this](const httplib::Request &req, httplib::Response &res) {
                         const int uf = std::stoi(req.matches[1].str());
                         QJsonArray cidades;
                         // The state is the first two of the seven digits of a municipality code:
                         // 3550308 / 100000 is 35. A state without matches is answered with an
                         // empty array and status 200.
                         for (const QJsonValue &v : m_cidades)
                             if (v.toObject().value(QLatin1String("id")).toInt() / 100000 == uf)
                                 cidades.append(v);
                         responder(req, res, QString::fromStdString(req.matches[1].str()),
                                   QJsonDocument(cidades).toJson(QJsonDocument::Compact), true);
                     });
        m_server.Get(R"(/api/v1/localidades/municipios)",
                     [this](const httplib::Request &req, httplib::Response &res) {
                         responder(req, res, QStringLiteral("municipios"),
                                   QJsonDocument(m_cidades).toJson(QJsonDocument::Compact), true);
                     });
        // Binding happens before the thread starts, so m_port is known when the constructor
        // returns. listen_after_bind blocks until stop, hence the separate thread.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Makes sure that a request or a stop() right after construction meets a running server.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~FakeIBGE()
    {
        // stop() makes the listening call return, so the join can finish. Destroying a std::thread
        // that is still joinable would end the process.
        m_server.stop();
        m_thread.join();
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // Requests per key: "estados", the two-digit state code, "municipios".
    int pedidos(const QString &chave) const
    {
        QMutexLocker l(&m_mutex);
        // value() gives 0 for a key that was not requested and does not insert it.
        return m_pedidos.value(chave);
    }
    // Requests to a path that fits none of the routes are not part of the sum.
    int totalPedidos() const
    {
        QMutexLocker l(&m_mutex);
        int n = 0;
        for (int v : m_pedidos)
            n += v;
        return n;
    }
    // Counts bodies packed because the request accepted gzip. Those of GzipCortado and Bomba are
    // packed anyway and not counted.
    int respostasGzip() const { return m_gzip; }
    // One entry per counted request, an empty text when the header was absent.
    QStringList cabecalhosAcceptEncoding() const
    {
        QMutexLocker l(&m_mutex);
        return m_acceptEncoding;
    }

    // Number of municipalities of a state in the data.
    int cidadesDaUF(int uf) const
    {
        int n = 0;
        for (const QJsonValue &v : m_cidades)
            n += v.toObject().value(QLatin1String("id")).toInt() / 100000 == uf;
        return n;
    }

    // Atomic because the test thread sets it while server threads read it.
    std::atomic<Falha> falha{Falha::Nenhuma};

  private:
    // States are read first, because each municipality embeds the complete object of its state,
    // looked up by code.
    void carregarDados()
    {
        const QMap<QString, QString> siglaRegiao{{QStringLiteral("Norte"), QStringLiteral("N")},
                                                 {QStringLiteral("Nordeste"), QStringLiteral("NE")},
                                                 {QStringLiteral("Sudeste"), QStringLiteral("SE")},
                                                 {QStringLiteral("Sul"), QStringLiteral("S")},
                                                 {QStringLiteral("Centro-Oeste"), QStringLiteral("CO")}};
        QMap<int, QJsonObject> ufs;
        for (const QStringList &c : linhas(QStringLiteral("data/municipios/estados.csv"))) {
            // codigo_uf,uf,nome,latitude,longitude,regiao
            const QJsonObject regiao{{QStringLiteral("id"), 1},
                                     {QStringLiteral("sigla"), siglaRegiao.value(c[5])},
                                     {QStringLiteral("nome"), c[5]}};
            const QJsonObject uf{{QStringLiteral("id"), c[0].toInt()},
                                 {QStringLiteral("sigla"), c[1]},
                                 {QStringLiteral("nome"), c[2]},
                                 {QStringLiteral("regiao"), regiao}};
            ufs.insert(c[0].toInt(), uf);
            m_ufs.append(uf);
        }
        for (const QStringList &c : linhas(QStringLiteral("data/municipios/municipios.csv"))) {
            // codigo_ibge,nome,latitude,longitude,capital,codigo_uf,...
            const QJsonObject uf = ufs.value(c[5].toInt());
            // The state is reached through microrregiao, mesorregiao and UF, so a client has to
            // follow these three levels.
            const QJsonObject mun{{QStringLiteral("id"), c[0].toInt()},
                                  {QStringLiteral("nome"), c[1]},
                                  {QStringLiteral("microrregiao"),
                                   QJsonObject{{QStringLiteral("id"), 1},
                                               {QStringLiteral("nome"), QStringLiteral("Micro")},
                                               {QStringLiteral("mesorregiao"),
                                                QJsonObject{{QStringLiteral("id"), 1},
                                                            {QStringLiteral("nome"), QStringLiteral("Meso")},
                                                            {QStringLiteral("UF"), uf}}}}}};
            m_cidades.append(mun);
        }
    }

    // A gzip stream of that many megabytes of blanks, packed fast.
    static QByteArray bombaGzip(int megas)
    {
        z_stream zs{};
        // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of
        // its own.
        deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        const QByteArray bloco(1024 * 1024, ' ');
        QByteArray saida;
        char buf[65536];
        // megas must be at least 1, as only the last round finishes the stream: for 80 that is i =
        // 79. The same block is fed again in each round.
        for (int i = 0; i < megas; ++i) {
            zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bloco.constData()));
            zs.avail_in = static_cast<uInt>(bloco.size());
            const int flush = i + 1 == megas ? Z_FINISH : Z_NO_FLUSH;
            // A completely filled buffer means that more output may be waiting, so deflate is
            // called again until some room is left.
            do {
                zs.next_out = reinterpret_cast<Bytef *>(buf);
                zs.avail_out = sizeof buf;
                deflate(&zs, flush);
                saida.append(buf, static_cast<qsizetype>(sizeof buf - zs.avail_out));
            } while (zs.avail_out == 0);
        }
        deflateEnd(&zs);
        return saida;
    }

    static QList<QStringList> linhas(const QString &arquivo)
    {
        QFile f(sourcePath(arquivo));
        f.open(QIODevice::ReadOnly);
        QString texto = QString::fromUtf8(f.readAll());
        if (texto.startsWith(QChar(0xFEFF)))
            texto.remove(0, 1);
        QList<QStringList> r;
        const QStringList ls = texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Starts at 1 to skip the header line. trimmed() drops the carriage return of Windows line
        // ends, and the split knows no quoting, so a field must not contain a comma.
        for (qsizetype i = 1; i < ls.size(); ++i)
            r << ls[i].trimmed().split(QLatin1Char(','));
        return r;
    }

    // Called on server threads. The body is taken by value because most failures rewrite it, and a
    // request is counted before any failure is applied.
    void responder(const httplib::Request &req, httplib::Response &res, const QString &chave,
                   QByteArray corpo, bool municipios = false)
    {
        const std::string accept = req.get_header_value("Accept-Encoding");
        {
            QMutexLocker l(&m_mutex);
            ++m_pedidos[chave];
            m_acceptEncoding << QString::fromStdString(accept);
        }
        // Read once, so a change of falha in the middle of a request cannot mix two behaviours.
        const Falha f = falha;
        bool gzip = accept.find("gzip") != std::string::npos;
        switch (f) {
        case Falha::Nenhuma:
            break;
        case Falha::Erro500:
            res.status = 500;
            res.set_content("erro interno", "text/plain");
            return;
        case Falha::JsonQuebrado:
            // Cut before packing: a client that accepts gzip receives an intact gzip stream
            // holding broken JSON, the reverse of GzipCortado.
            corpo = corpo.left(corpo.size() / 2);
            break;
        case Falha::GzipCortado:
            corpo = dfeutil::CompactarGZip(corpo);
            corpo = corpo.left(corpo.size() / 2);
            gzip = false; // already packed
            break;
        case Falha::NaoLista:
            corpo = "{\"id\":35,\"nome\":\"S\xc3\xa3o Paulo\"}";
            break;
        case Falha::ItensRuins:
            corpo = "[{\"id\":35,\"sigla\":\"SP\",\"nome\":\"S\xc3\xa3o Paulo\"},42,\"x\"]";
            break;
        case Falha::Bomba: {
            // Packed once: about 80 KB that unpack to 80 MB.
            static const QByteArray bomba = bombaGzip(80);
            corpo = bomba;
            // Already packed, so the step below must not pack it a second time.
            gzip = false;
            break;
        }
        case Falha::SemCampos:
            // The states answer passes unchanged. The list needs at least two entries, as the
            // first two are edited.
            if (municipios) {
                QJsonArray a = QJsonDocument::fromJson(corpo).array();
                // toObject() gives a copy, so the edited object has to be stored back in the
                // array.
                QJsonObject o0 = a[0].toObject();
                o0.remove(QStringLiteral("id"));
                a[0] = o0;
                QJsonObject o1 = a[1].toObject();
                o1.remove(QStringLiteral("nome"));
                a[1] = o1;
                corpo = QJsonDocument(a).toJson(QJsonDocument::Compact);
            }
            break;
        }
        if (gzip) {
            corpo = dfeutil::CompactarGZip(corpo);
            ++m_gzip;
        }
        res.status = 200;
        // The size is passed along because packed data may contain zero bytes, where a plain C
        // string would end.
        res.set_content(corpo.constData(), static_cast<size_t>(corpo.size()),
                        "application/json;charset=UTF-8");
    }

    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    QJsonArray m_ufs;
    QJsonArray m_cidades;
    QByteArray m_jsonUfs;
    QByteArray m_jsonCidades;
    // Guards m_pedidos and m_acceptEncoding; mutable so that the const getters can lock it.
    mutable QMutex m_mutex;
    QMap<QString, int> m_pedidos;
    QStringList m_acceptEncoding;
    // Raised after the lock in responder has been released, hence atomic.
    std::atomic<int> m_gzip{0};
};

} // namespace testutil
