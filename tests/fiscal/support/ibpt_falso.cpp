/*
 * Answers tax-rate queries from a fixed table, over a ServicoFalso that the class owns. One
 * handler serves three paths: it reads "codigo" and "uf" from the query, then either redirects or
 * fills in a table row. The server's own request log is the only record kept, and both the count
 * and the request list are read from it.
 */
#include "ibpt_falso.h"

#include <QDate>
#include <QUrl>
#include <QUrlQuery>

namespace fiscalteste {

namespace {

// One row of the table: the code matched exactly, and the status and body it is answered with.
struct TLinhaIBPTFalso
{
    const char *codigo;
    int status;        // 200, 500
    const char *corpo; // the JSON object, "%1" start and "%2" end of validity
};

// NB: "%3" is the state asked for.
constexpr TLinhaIBPTFalso kTabelaIBPTFalso[] = {
    {"84713012", 200,
     R"({"Codigo":"84713012","UF":"%3","EX":0,"Descricao":"Maquinas automaticas para processamento de dados",)"
     R"("Nacional":6.0,"Estadual":10.0,"Importado":8.0,"Municipal":0.0,"Tipo":"0","VigenciaInicio":"%1",)"
     R"("VigenciaFim":"%2","Chave":"%4","Versao":"22.1.B","Fonte":"IBPT/empresometro.com.br",)"
     R"("Valor":1.0,"ValorTributoNacional":0.06,"ValorTributoEstadual":0.1,"ValorTributoImportado":0.08,)"
     R"("ValorTributoMunicipal":0.0})"},
    {"85176255", 200,
     R"({"Codigo":"85176255","UF":"%3","EX":"0","Descricao":"Aparelhos de recepção: rádio, televisão e conversão",)"
     R"("Nacional":"13,45","Estadual":"1.018,5","Importado":"15,2","Municipal":"0,5","VigenciaInicio":"%1",)"
     R"("VigenciaFim":"%2","Chave":"22.1.C","Versao":"22.1.C","Fonte":"IBPT","Valor":"1,00",)"
     R"("ValorTributoNacional":"0,13","ValorTributoEstadual":"10,19","ValorTributoImportado":"0,15",)"
     R"("ValorTributoMunicipal":"0,01"})"},
    {"115022000", 200,
     R"({"Codigo":"115022000","UF":"%3","Descricao":"Servicos de suporte tecnico em informatica","Tipo":"NBS",)"
     R"("Nacional":4.0,"Estadual":0.0,"Importado":0.0,"Municipal":2.0,"VigenciaInicio":"%1","VigenciaFim":"%2",)"
     R"("Chave":"22.1.S","Versao":"22.1.S","Fonte":"IBPT","Valor":1.0,"ValorTributoNacional":0.04,)"
     R"("ValorTributoEstadual":0.0,"ValorTributoImportado":0.0,"ValorTributoMunicipal":0.02})"},
    {"99999999", 200, R"({"Codigo":"99999999","UF":"%3","EX":0,"Descricao":"NuLL","Nacional":0})"},
    {"999999999", 200, R"({"Codigo":"999999999","UF":"%3","Descricao":null,"Nacional":0})"},
    {"50000000", 500, R"({"Message":"An error has occurred."})"},
};

// Searches the table from the top and fills the markers of the first row whose code is equal. A
// code without a row, such as an empty one from a query lacking "codigo", gets the 404 at the end.
Roteiro respostaIBPTFalso(const QString &codigo, const QString &uf)
{
    // The validity is counted from the day of the request, so it covers today whenever the tests
    // run.
    const QDate hoje = QDate::currentDate();
    for (const TLinhaIBPTFalso &l : kTabelaIBPTFalso) {
        if (codigo != QLatin1String(l.codigo))
            continue;
        Roteiro r;
        r.status = l.status;
        r.tipo = "application/json; charset=utf-8";
        QString corpo = QString::fromUtf8(l.corpo);
        // replace leaves a row alone when it lacks the marker. Chained arg calls would fill the
        // lowest marker present, so the "99999999" row, which has only "%3", would get the start
        // date as its UF.
        corpo.replace(QStringLiteral("%1"), hoje.addDays(-10).toString(QStringLiteral("dd/MM/yyyy")));
        corpo.replace(QStringLiteral("%2"), hoje.addYears(1).toString(QStringLiteral("dd/MM/yyyy")));
        corpo.replace(QStringLiteral("%3"), uf);
        // The state is compared in upper case, so "rj" also gets "22.1.RJ", while the UF field
        // repeats "rj" as it was sent.
        corpo.replace(QStringLiteral("%4"), uf.toUpper() == QLatin1String("RJ") ? QStringLiteral("22.1.RJ")
                                                                                : QStringLiteral("22.1.B"));
        r.corpo = corpo.toUtf8();
        return r;
    }
    Roteiro r;
    r.status = 404;
    r.tipo = "application/json; charset=utf-8";
    r.corpo = R"({"Message":"No HTTP resource was found"})";
    return r;
}

// Takes the query out of a request path: "/api/v1/produtos?codigo=84713012&uf=SP" gives codigo
// 84713012 and uf SP.
QUrlQuery consultaDe(const Requisicao &r)
{
    return QUrlQuery(QUrl(QString::fromLatin1(r.caminho)).query());
}

} // namespace

// Registers the same handler on all three paths, so the table does not tell goods from services: a
// services code asked on the goods path is answered too.
IBPTFalso::IBPTFalso(const QString &certificado, const QString &chave)
    : m_servico(std::make_unique<ServicoFalso>(certificado, chave, QString()))
{
    // The handler needs the server to build the redirect address. It holds a plain pointer, as
    // m_servico remains the owner.
    ServicoFalso *servico = m_servico.get();
    const auto responder = [servico](const Requisicao &r) {
        const QUrlQuery q = consultaDe(r);
        const QString codigo = q.queryItemValue(QStringLiteral("codigo"));
        if (codigo == QLatin1String("30200000")) {
            Roteiro desvio;
            desvio.status = 302;
            desvio.tipo = "text/plain";
            QUrlQuery nova = q;
            // The code must change before redirecting, or the second request would enter this
            // branch again and redirect without end. "codigo=30200000&uf=SP" becomes
            // "uf=SP&codigo=84713012".
            nova.removeAllQueryItems(QStringLiteral("codigo"));
            nova.addQueryItem(QStringLiteral("codigo"), QStringLiteral("84713012"));
            desvio.cabecalhos.append(
                {"Location",
                 servico->url(QStringLiteral("/api/v1/desviado?") + nova.query(QUrl::FullyEncoded))
                     .toLatin1()});
            return desvio;
        }
        return respostaIBPTFalso(codigo, q.queryItemValue(QStringLiteral("uf")));
    };
    m_servico->rota("/api/v1/produtos", responder);
    m_servico->rota("/api/v1/servicos", responder);
    m_servico->rota("/api/v1/desviado", responder);
}

IBPTFalso::~IBPTFalso() = default;

QString IBPTFalso::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_servico->porta());
}

// Counts by path prefix, whatever the status answered, so 404 and 500 count too. The second
// request of a redirect goes to "/api/v1/desviado" and is passed over.
int IBPTFalso::consultas() const
{
    int n = 0;
    for (const Requisicao &r : m_servico->requisicoes())
        if (r.caminho.startsWith("/api/v1/produtos") || r.caminho.startsWith("/api/v1/servicos"))
            ++n;
    return n;
}

// Not filtered: after a followed redirect this list holds two requests where consultas() counts
// one.
QList<Requisicao> IBPTFalso::requisicoes() const
{
    return m_servico->requisicoes();
}

} // namespace fiscalteste
