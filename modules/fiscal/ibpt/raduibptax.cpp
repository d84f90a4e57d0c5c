/*
 * Queries the IBPT web API for the tax rates of one product or service code and copies the JSON
 * answer into a result structure. A query checks the component, then its arguments, builds the
 * address, sends it through Get and reads the fields leniently, so a missing or malformed field
 * becomes a default instead of an error. Token, CNPJ, host and time limit are kept in the
 * component and must be set before a query. Text travels in code page 1252 both ways, and error
 * texts have the token masked before they are thrown.
 */
#include "raduibptax.h"

#include "dfeutil.h"
#include "radudfeutil.h"

#include "platform/net/http.h"
#include "platform/rtl/cp1252.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace {

// A query value: trimmed, in the workstation's code page, percent-encoded.
QString parametroIBPT(const QString &valor)
{
    // Percent-encoding leaves pure ASCII, so fromLatin1 loses nothing. Encoding follows the
    // code-page conversion, which makes each accented letter one byte: " AÇÃO " becomes
    // "A%C7%C3O".
    return QString::fromLatin1(rtl::toCp1252(valor.trimmed()).toPercentEncoding());
}

// The amount as "0.##" with "." whatever the regional settings.
QString valorIBPT(double valor)
{
    // Two fixed decimals guarantee a point in the text, and that point stops the zero trimming:
    // 12.5 goes "12.50", "12.5", while 100 goes "100.00", "100.", "100". Without it 100 would
    // shrink to "1".
    QString s = QString::number(std::round(valor * 100.0) / 100.0, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    // A tiny negative such as -0.001 rounds to negative zero and can print with its sign.
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// A text through the workstation's code page: what it cannot hold becomes "?".
QString pelaPaginaANSI(const QString &texto)
{
    return rtl::fromCp1252(rtl::toCp1252(texto));
}

// The answer's fields, read leniently: a missing field is empty text, 0 or
// the empty date; a JSON null reads as the text "null", as the service's
// "unknown" description does.
class TRespostaIBPT
{
  public:
    explicit TRespostaIBPT(const QString &texto)
    {
        // Text that is not JSON, or whose top level is not an object, leaves m_obj empty, and
        // every reader below then returns its default.
        const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8());
        if (doc.isObject())
            m_obj = doc.object();
    }

    QString Texto(const char *nome) const
    {
        // A missing key yields the Undefined type, which falls to the default branch together with
        // arrays and nested objects.
        const QJsonValue v = m_obj.value(QLatin1String(nome));
        switch (v.type()) {
        case QJsonValue::String:
            return v.toString();
        case QJsonValue::Double:
            // Fifteen significant digits keep a decimal such as 0.1 from showing binary rounding
            // noise.
            return QString::number(v.toDouble(), 'g', 15);
        case QJsonValue::Bool:
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Null:
            return QStringLiteral("null");
        default:
            return {};
        }
    }

    // "." or "," as decimal sign; with several separators all but the last
    // are dropped; anything else gives 0.
    double Numero(const char *nome) const
    {
        // A JSON number is taken directly; only text needs the separator handling below.
        const QJsonValue v = m_obj.value(QLatin1String(nome));
        if (v.isDouble())
            return v.toDouble();
        QString s = Texto(nome).trimmed();
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        const qsizetype ultimo = s.lastIndexOf(QLatin1Char('.'));
        // "1.234,56" becomes "1.234.56"; the last point is at position 5, so "1.234" loses its
        // point and the result is 1234.56. A lone separator counts as the decimal sign, so "1.234"
        // reads as 1.234. At position 0 there is nothing before it to strip.
        if (ultimo > 0)
            s = s.left(ultimo).remove(QLatin1Char('.')) + s.mid(ultimo);
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && std::isfinite(d) ? d : 0.0;
    }

    int Inteiro(const char *nome) const
    {
        const QJsonValue v = m_obj.value(QLatin1String(nome));
        // A JSON number loses its fraction, whereas a text must be a whole number: 2.5 gives 2,
        // but "2.5" gives 0.
        if (v.isDouble())
            return static_cast<int>(v.toDouble());
        bool ok = false;
        const int i = Texto(nome).trimmed().toInt(&ok);
        return ok ? i : 0;
    }

    QDate Data(const char *nome) const
    {
        // Text in another layout, including the "null" that Texto returns for a JSON null, gives
        // an invalid QDate.
        return QDate::fromString(Texto(nome).trimmed(), QStringLiteral("dd/MM/yyyy"));
    }

  private:
    QJsonObject m_obj;
};

// Takes the base structure by reference, so the product and service queries share it and then add
// the one field of their own.
void lerComum(const TRespostaIBPT &r, TRADuIBPTaxTributosDTO &d)
{
    d.Codigo = r.Texto("Codigo");
    d.UF = r.Texto("UF");
    d.Descricao = r.Texto("Descricao");
    d.Nacional = r.Numero("Nacional");
    d.Estadual = r.Numero("Estadual");
    d.Municipal = r.Numero("Municipal");
    d.Importado = r.Numero("Importado");
    d.VigenciaInicio = r.Data("VigenciaInicio");
    d.VigenciaFim = r.Data("VigenciaFim");
    d.Chave = r.Texto("Chave");
    d.Versao = r.Texto("Versao");
    d.Fonte = r.Texto("Fonte");
    d.Valor = r.Numero("Valor");
    d.ValorTributoNacional = rtl::Currency(r.Numero("ValorTributoNacional"));
    d.ValorTributoEstadual = rtl::Currency(r.Numero("ValorTributoEstadual"));
    d.ValorTributoMunicipal = rtl::Currency(r.Numero("ValorTributoMunicipal"));
    d.ValorTributoImportado = rtl::Currency(r.Numero("ValorTributoImportado"));
}

QByteArray cabecalhoIBPT(const net::HeaderList &cabecalhos, const QByteArray &nome)
{
    // Header names are case-insensitive in HTTP. The first match wins, and an absent header gives
    // an empty value.
    for (const auto &c : cabecalhos)
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
            return c.second;
    return {};
}

} // namespace

QString TRADuIBPTax::HostPadrao()
{
    return QStringLiteral("apidoni.ibpt.org.br");
}

QString TRADuIBPTax::OcultarToken(const QString &texto) const
{
    // The setter keeps the token as given but the address carries it trimmed, so both forms are
    // masked.
    return dfeutil::OcultarSegredos(texto, {m_token, m_token.trimmed()});
}

void TRADuIBPTax::VerificarComponente() const
{
    // The checks run from missing to malformed, so a blank CNPJ gets its own message rather than
    // the one for an invalid number.
    if (m_token.trimmed().isEmpty())
        throw ERADuIBPTax(QStringLiteral("Token não foi configurado no componente RADuIBPTax."));
    if (m_cnpj.trimmed().isEmpty())
        throw ERADuIBPTax(QStringLiteral("CNPJ não foi configurado no componente RADuIBPTax."));
    if (!ValidarCNPJ(m_cnpj))
        throw ERADuIBPTax(QStringLiteral("CNPJ configurado é inválido."));
}

// Only assembles the address and checks nothing; the query methods validate before calling it.
// Empty values still send their parameter name, as in "&gtin=", except the internal code, which is
// left out altogether when blank.
QString TRADuIBPTax::URLProduto(const QString &Codigo, const QString &UF, int EX, const QString &Descricao,
                                const QString &UnidadeMedida, double Valor, const QString &GTIN,
                                const QString &CodigoInterno) const
{
    const QString host = m_host.trimmed().isEmpty() ? HostPadrao() : m_host.trimmed();
    QString url =
        QStringLiteral("https://") + host + QStringLiteral("/api/v1/produtos?token=") +
        parametroIBPT(m_token) + QStringLiteral("&cnpj=") + parametroIBPT(dfeutil::SomenteDigitos(m_cnpj)) +
        QStringLiteral("&codigo=") + parametroIBPT(Codigo) + QStringLiteral("&uf=") + parametroIBPT(UF) +
        QStringLiteral("&ex=") + QString::number(EX) + QStringLiteral("&descricao=") +
        parametroIBPT(Descricao) + QStringLiteral("&unidadeMedida=") + parametroIBPT(UnidadeMedida) +
        QStringLiteral("&valor=") + valorIBPT(Valor) + QStringLiteral("&gtin=") + parametroIBPT(GTIN);
    if (!CodigoInterno.trimmed().isEmpty())
        url += QStringLiteral("&codigoInterno=") + parametroIBPT(CodigoInterno);
    return url;
}

// Has no "ex", "gtin" or "codigoInterno" parameter, unlike the product address.
QString TRADuIBPTax::URLServico(const QString &Codigo, const QString &UF, const QString &Descricao,
                                const QString &UnidadeMedida, double Valor) const
{
    const QString host = m_host.trimmed().isEmpty() ? HostPadrao() : m_host.trimmed();
    return QStringLiteral("https://") + host + QStringLiteral("/api/v1/servicos?token=") +
           parametroIBPT(m_token) + QStringLiteral("&cnpj=") +
           parametroIBPT(dfeutil::SomenteDigitos(m_cnpj)) + QStringLiteral("&codigo=") +
           parametroIBPT(Codigo) + QStringLiteral("&uf=") + parametroIBPT(UF) +
           QStringLiteral("&descricao=") + parametroIBPT(Descricao) + QStringLiteral("&unidadeMedida=") +
           parametroIBPT(UnidadeMedida) + QStringLiteral("&valor=") + valorIBPT(Valor);
}

QString TRADuIBPTax::Get(const QString &url) const
{
    net::Request rq;
    rq.method = "GET";
    // The parameter values are already ASCII here, so this conversion can change only the host
    // part.
    rq.url = pelaPaginaANSI(url);
    rq.headers.append({QByteArrayLiteral("Accept-Charset"), QByteArrayLiteral("utf-8;q=*;q=0.7")});
    rq.anchorFolder = m_pastaAC;
    rq.timeoutMs = m_timeOut;
    const net::Response r = net::send(rq);
    // Both the transport code and the HTTP status must be good; even another success status, such
    // as 204, is treated as a failure.
    if (r.code != 0 || r.status != 200) {
        QString texto = QStringLiteral("Erro HTTP: ") + QString::number(r.status);
        if (!r.error.isEmpty())
            texto += QStringLiteral(" - ") + r.error;
        texto += QStringLiteral("\r\nURL: ") + rq.url;
        // Masking is applied to the finished text because the address holds the token and the
        // transport's error may repeat it.
        throw ERADuHTTPError(OcultarToken(texto), r.status);
    }
    const QByteArray tipo = cabecalhoIBPT(r.headers, "Content-Type").toLower();
    // JSON is read as UTF-8 even when the header names no charset. Any other type, or no header at
    // all, is read as code page 1252.
    const QString texto = tipo.contains("utf-8") || tipo.contains("utf8") || tipo.contains("json")
                              ? QString::fromUtf8(r.body)
                              : rtl::fromCp1252(r.body);
    return pelaPaginaANSI(texto);
}

void TRADuIBPTax::ConsultaProdutoAPI(const QString &Codigo, const QString &UF, int EX,
                                     const QString &Descricao, const QString &UnidadeMedida, double Valor,
                                     const QString &GTIN, const QString &CodigoInterno,
                                     TRADuIBPTaxProdutoDTO &Retorno)
{
    // The component is checked before the arguments, and both before any traffic.
    VerificarComponente();
    if (Codigo.trimmed().isEmpty())
        throw ERADuIBPTax(QStringLiteral("NCM não foi informado."));
    if (UF.trimmed().isEmpty())
        throw ERADuIBPTax(QStringLiteral("UF não foi informado."));
    // Zero is valid and is sent as "ex=0".
    if (EX < 0)
        throw ERADuIBPTax(QStringLiteral("Informe 0 quando não houver exceção ou o código da exceção."));
    const QString texto =
        Get(URLProduto(Codigo, UF, EX, Descricao, UnidadeMedida, Valor, GTIN, CodigoInterno));
    const TRespostaIBPT r(texto);
    // Reached only after Get has returned, so a failed query leaves the caller's Retorno
    // untouched, while a reused structure starts from its defaults.
    Retorno = TRADuIBPTaxProdutoDTO();
    lerComum(r, Retorno);
    Retorno.EX = r.Inteiro("EX");
    Retorno.Resposta = texto;
}

void TRADuIBPTax::ConsultaServicoAPI(const QString &Codigo, const QString &UF, const QString &Descricao,
                                     const QString &UnidadeMedida, double Valor,
                                     TRADuIBPTaxServicoDTO &Retorno)
{
    // Follows the order of the product query, without an exception code to check; an exception
    // likewise leaves Retorno as it was.
    VerificarComponente();
    if (Codigo.trimmed().isEmpty())
        throw ERADuIBPTax(QStringLiteral("Código NBS/LC-116 não foi informado."));
    if (UF.trimmed().isEmpty())
        throw ERADuIBPTax(QStringLiteral("UF não foi informado."));
    const QString texto = Get(URLServico(Codigo, UF, Descricao, UnidadeMedida, Valor));
    const TRespostaIBPT r(texto);
    Retorno = TRADuIBPTaxServicoDTO();
    lerComum(r, Retorno);
    Retorno.Tipo = r.Texto("Tipo");
    Retorno.Resposta = texto;
}
