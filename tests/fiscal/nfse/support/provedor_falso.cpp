/*
 * Provides a scripted web service on the local machine and the replies it can give, from
 * well-formed SOAP answers to faults, delays and broken bodies. ComponenteNoFalso ties it
 * together: it starts the service, builds a component whose addresses carry the service's port,
 * and makes that component trust the test CA. The reply functions only fill a Roteiro, which the
 * service plays back. The remaining functions pick parts out of the requests it received.
 * Certificates are made once and shared by the services of a process.
 */
#include "provedor_falso.h"

#include "componente_nfse.h"
#include "platform/net/http.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace nfsefalso {

namespace {

QByteArray escapar(const QByteArray &t)
{
    QByteArray r = t;
    // The ampersand must go first; otherwise the "&lt;" made from "<" would itself become
    // "&amp;lt;".
    r.replace('&', "&amp;");
    r.replace('<', "&lt;");
    r.replace('>', "&gt;");
    return r;
}

// The test CA's folder and the server certificate, made once.
struct CertificadosServidor
{
    QString pastaAC;
    certteste::Certificado servidor;
};

const CertificadosServidor &certificadosServidor()
{
    static const CertificadosServidor c = [] {
        componentenfse::AmbienteCertificados &a = componentenfse::Certificados();
        CertificadosServidor r;
        r.pastaAC = QDir(a.pasta->path()).filePath(QStringLiteral("ac-servidor"));
        QDir().mkpath(r.pastaAC);
        // The CA certificate gets a folder of its own, since a client is given the folder as its
        // trust store and not a single file.
        QFile::copy(a.fabrica->arquivoCA(), r.pastaAC + QStringLiteral("/ac-teste.pem"));
        r.servidor = a.fabrica->emitir(QStringLiteral("servidor-nfse"), certteste::pedidoServidor());
        return r;
    }();
    return c;
}

} // namespace

// The body goes in unescaped, so the caller must pass finished XML. The prefix differs by version,
// and content that uses it, such as the faults below, has to match.
QByteArray Envelope(TVersaoSoap versao, const QByteArray &corpo)
{
    if (versao == TVersaoSoap::Soap12)
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
               "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>" +
               corpo + "</soap12:Body></soap12:Envelope>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n "
           "<soapenv:Body>" +
           corpo + "</soapenv:Body>\r\n</soapenv:Envelope>";
}

Roteiro Resposta(TVersaoSoap versao, const QByteArray &documento, TFormaCarga forma)
{
    QByteArray carga;
    switch (forma) {
    case TFormaCarga::Elementos:
        carga = documento;
        break;
    case TFormaCarga::Escapada:
        carga = "<return>" + escapar(documento) + "</return>";
        break;
    case TFormaCarga::EscapadaDuasVezes:
        // A "<" becomes "&amp;lt;", so one XML read yields text that is still escaped, and a
        // second unescaping is needed to reach the document.
        carga = "<return>" + escapar(escapar(documento)) + "</return>";
        break;
    case TFormaCarga::CData:
        // The document must not contain "]]>", which would end the section early.
        carga = "<return><![CDATA[" + documento + "]]></return>";
        break;
    }
    Roteiro r;
    r.corpo = Envelope(versao, "<ns2:RespostaResponse xmlns:ns2=\"http://nfse.teste.local/ws\">" + carga +
                                   "</ns2:RespostaResponse>");
    r.tipo =
        versao == TVersaoSoap::Soap12 ? "application/soap+xml; charset=utf-8" : "text/xml; charset=utf-8";
    return r;
}

Roteiro FalhaSoap(TVersaoSoap versao, const QByteArray &codigo, const QByteArray &texto)
{
    Roteiro r;
    // SOAP faults travel with HTTP 500, so the caller has to read the body despite the error
    // status.
    r.status = 500;
    if (versao == TVersaoSoap::Soap12) {
        r.corpo =
            Envelope(versao, "<soap12:Fault><soap12:Code><soap12:Value>" + codigo +
                                 "</soap12:Value></soap12:Code><soap12:Reason><soap12:Text xml:lang=\"pt\">" +
                                 texto + "</soap12:Text></soap12:Reason></soap12:Fault>");
    } else {
        r.tipo = "text/xml; charset=utf-8";
        r.corpo = Envelope(versao, "<soapenv:Fault><faultcode>" + codigo + "</faultcode><faultstring>" +
                                       texto + "</faultstring></soapenv:Fault>");
    }
    return r;
}

Roteiro ErroHttp(int status, const QByteArray &corpo)
{
    Roteiro r;
    r.status = status;
    r.corpo = corpo;
    r.tipo = "text/plain";
    return r;
}

Roteiro Atrasada(int ms)
{
    Roteiro r = Resposta(TVersaoSoap::Soap11, "<Resposta/>", TFormaCarga::Elementos);
    r.atrasoMs = ms;
    return r;
}

Roteiro Derrubada()
{
    // The element is left open on purpose, so even the text that gets through before the drop
    // isn't a complete document.
    Roteiro r = Resposta(TVersaoSoap::Soap11, "<Resposta>", TFormaCarga::Elementos);
    r.derrubar = true;
    return r;
}

Roteiro XmlMalformado()
{
    Roteiro r;
    // Breaks off inside a closing tag and leaves Protocolo open, while the HTTP side is still a
    // normal reply; the failure lies in the parsing alone.
    r.corpo = "<soapenv:Envelope><soapenv:Body><Resposta><Protocolo>1</Resposta";
    r.tipo = "text/xml";
    return r;
}

Roteiro CorpoVazio()
{
    Roteiro r;
    r.corpo.clear();
    r.tipo = "text/xml";
    return r;
}

ParteFormulario ParteDoFormulario(const Requisicao &r, const QByteArray &nome)
{
    for (const ParteFormulario &p : r.partes)
        if (p.nome == nome)
            return p;
    // An absent part comes back default-built, so the caller can tell it by its empty name.
    return {};
}

QString TextoDoElemento(const QByteArray &xml, const QString &nome)
{
    QXmlStreamReader l(xml);
    while (!l.atEnd()) {
        // Compares the local name, so any namespace prefix matches. Reading the text undoes one
        // level of escaping; where the content is real child elements, their text is joined and
        // the tags are lost. A parse error also ends the loop and gives the marker below.
        if (l.readNext() == QXmlStreamReader::StartElement && l.name() == nome)
            return l.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return QStringLiteral("(ausente)");
}

QJsonObject CorpoJson(const Requisicao &r, bool *ok)
{
    QJsonParseError erro;
    const QJsonDocument d = QJsonDocument::fromJson(r.corpo, &erro);
    // Valid JSON isn't enough: an array such as [1] sets ok to false and returns an empty object.
    if (ok)
        *ok = erro.error == QJsonParseError::NoError && d.isObject();
    return d.object();
}

ProvedorFalso::ProvedorFalso(bool tls)
{
    if (tls) {
        const CertificadosServidor &c = certificadosServidor();
        m_servico =
            std::make_unique<fiscalteste::ServicoFalso>(c.servidor.arquivoCertPEM, c.servidor.arquivoChavePEM,
                                                        componentenfse::Certificados().fabrica->arquivoCA());
        m_servico->setCertificadoClienteOpcional(true);
    } else {
        m_servico = std::make_unique<fiscalteste::ServicoFalso>(QString(), QString(), QString());
    }
}

ProvedorFalso::~ProvedorFalso() = default;

quint16 ProvedorFalso::porta() const
{
    return static_cast<quint16>(m_servico->porta());
}

QString ProvedorFalso::pastaAC() const
{
    return certificadosServidor().pastaAC;
}

void ProvedorFalso::Confiar(TRADuNFSe &componente) const
{
    componente.SSL().setPastaCertificadosAC(pastaAC());
    // A free function and not a setting of the component passed in, so it isn't tied to that
    // component's lifetime.
    net::setLoopbackOnly(true);
}

TComponenteNoFalso ComponenteNoFalso(const QString &provedor, const QString &modelo,
                                     QList<std::pair<QString, QString>> trocas, bool tls)
{
    TComponenteNoFalso c;
    // The service comes first because its port is needed in the municipality table, which the
    // component's constructor writes.
    c.falso = std::make_unique<ProvedorFalso>(tls);
    componentenfse::TProvedorTeste p{provedor, modelo, std::move(trocas), {}};
    p.porta = c.falso->porta();
    c.comp = std::make_unique<componentenfse::Componente>(p);
    c.falso->Confiar(c.comp->nfse);
    TGeralConfNFSe &g = c.comp->nfse.Configuracoes().Geral();
    // The same CNPJ as the test A1 certificate, so issuer and signer agree.
    g.Emitente.CNPJ = QStringLiteral("11222333000181");
    g.Emitente.InscMun = QStringLiteral("12345");
    g.Emitente.RazSocial = QStringLiteral("EMPRESA TESTE LTDA");
    g.Emitente.WebUser = QStringLiteral("usuario");
    g.Emitente.WebSenha = QStringLiteral("senha");
    g.Emitente.WebChaveAcesso = QStringLiteral("chave-de-acesso");
    return c;
}

std::unique_ptr<fiscalteste::ServicoFalso> ServicoDeOutraAC()
{
    // Made once, in this order, because the factory works in the folder and the certificate comes
    // from the factory. This CA is separate from the one in pastaAC(), so a client that trusts
    // just that folder has no chain to this server. Each call returns a new service with the same
    // certificate.
    static std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    static certteste::Fabrica fabrica(pasta->path());
    static const certteste::Certificado servidor =
        fabrica.emitir(QStringLiteral("servidor-outra"), certteste::pedidoServidor());
    auto s = std::make_unique<fiscalteste::ServicoFalso>(servidor.arquivoCertPEM, servidor.arquivoChavePEM,
                                                         QString());
    return s;
}

} // namespace nfsefalso
