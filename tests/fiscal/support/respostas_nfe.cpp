/*
 * Writes the NF-e answers and the service table that leads a client to them. The result messages
 * are plain strings made of small optional elements, and roteiroNFe4 wraps any of them in the SOAP
 * envelope. One constant list of services feeds the address, WSDL and SOAP-action lines, so the
 * three agree on names and versions. Nothing here registers a route: the caller does that, with
 * the path from caminhoNFe.
 */
#include "respostas_nfe.h"

namespace fiscalteste {

namespace {

// The NF-e 4.00 services the table sends to the fake: service name, version
// key, WSDL name and SOAP operation.
struct ServicoNFe4
{
    // Used twice: as the first half of the table key and, through caminhoNFe, as the page name in
    // the address.
    const char *nome;
    // Second half of the table key. It is the service's own version, so RecepcaoEvento has "1.00"
    // and NfeConsultaCadastro "2.00" beside the "4.00" of the others.
    const char *versao;
    const char *wsdl;
    const char *operacao;
};
// A row added here appears in the NFe and NFCe sections and, with comAcoes, in the WSDL and
// SOAP-action sections as well.
constexpr ServicoNFe4 kServicosNFe4[] = {
    {"NfeStatusServico", "4.00", "NFeStatusServico4", "nfeStatusServicoNF"},
    {"NfeAutorizacao", "4.00", "NFeAutorizacao4", "nfeAutorizacaoLote"},
    {"NfeRetAutorizacao", "4.00", "NFeRetAutorizacao4", "nfeRetAutorizacaoLote"},
    {"NfeConsultaProtocolo", "4.00", "NFeConsultaProtocolo4", "nfeConsultaNF"},
    {"NfeInutilizacao", "4.00", "NFeInutilizacao4", "nfeInutilizacaoNF"},
    {"RecepcaoEvento", "1.00", "NFeRecepcaoEvento4", "nfeRecepcaoEvento"},
    {"NfeConsultaCadastro", "2.00", "CadConsultaCadastro4", "consultaCadastro"},
};

// An empty value gives no element at all, which is how a test leaves a field out. The value is
// escaped ("A & B" is written as "A &amp; B"), but the tag goes in as given.
QString elementoResposta(const QString &tag, const QString &valor)
{
    if (valor.isEmpty())
        return {};
    return QLatin1Char('<') + tag + QLatin1Char('>') + valor.toHtmlEscaped() + QStringLiteral("</") + tag +
           QLatin1Char('>');
}

// Only negative numbers drop the element; zero is a real value, so cSit = 0 writes <cSit>0</cSit>.
QString numeroResposta(const QString &tag, int valor)
{
    return valor < 0 ? QString() : elementoResposta(tag, QString::number(valor));
}

} // namespace

// retorno is added as it is, since it is already XML and escaping would turn its tags into text.
QByteArray envelopeNFe4(const QString &wsdl, const QString &retorno)
{
    // arg applies only to the opening literal, as the call binds tighter than the +. A percent
    // sign inside retorno is therefore never taken for a marker.
    const QString texto =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>"
                       "<nfeResultMsg xmlns=\"%1/wsdl/%2\">")
            .arg(QString::fromLatin1(kNamespaceNFe), wsdl) +
        retorno + QStringLiteral("</nfeResultMsg></soap:Body></soap:Envelope>");
    return texto.toUtf8();
}

// Sets the body alone; the status and content type stay at Roteiro's defaults.
Roteiro roteiroNFe4(const QString &wsdl, const QString &retorno)
{
    Roteiro r;
    r.corpo = envelopeNFe4(wsdl, retorno);
    return r;
}

// Takes the service name, not the WSDL name: "NfeAutorizacao" gives "/ws/NfeAutorizacao.asmx". The
// table is built with this function, so a route registered through it matches the address the
// client reads.
QByteArray caminhoNFe(const QString &servico)
{
    return "/ws/" + servico.toUtf8() + ".asmx";
}

// Writes one section for each model, then the shared sections they refer to. For SP and H the
// first is "[NFe_SP_H]", with lines such as "NfeStatusServico_4.00=" followed by baseUrl and
// "/ws/NfeStatusServico.asmx". baseUrl should have no slash at its end, because the path brings
// its own.
QStringList tabelaServicosNFe(const QString &baseUrl, const QString &uf, const QString &ambiente,
                              bool comAcoes)
{
    QStringList linhas;
    for (const char *modelo : {"NFe", "NFCe"}) {
        linhas << QStringLiteral("[%1_%2_%3]").arg(QString::fromLatin1(modelo), uf, ambiente);
        for (const ServicoNFe4 &s : kServicosNFe4)
            linhas << QStringLiteral("%1_%2=%3%4")
                          .arg(QString::fromLatin1(s.nome), QString::fromLatin1(s.versao), baseUrl,
                               QString::fromUtf8(caminhoNFe(QString::fromLatin1(s.nome))));
        // These values name the two sections written after the loop, so they must stay equal to
        // the headers there. Both models point to the same pair.
        if (comAcoes)
            linhas << QStringLiteral("WSDL=WSDL_FALSO") << QStringLiteral("SoapAction=SOAP_FALSO");
        linhas << QString();
    }
    if (comAcoes) {
        const QString w = QString::fromLatin1(kNamespaceNFe) + QStringLiteral("/wsdl/");
        linhas << QStringLiteral("[WSDL_FALSO]");
        for (const ServicoNFe4 &s : kServicosNFe4)
            linhas << QStringLiteral("%1_%2=%3%4")
                          .arg(QString::fromLatin1(s.nome), QString::fromLatin1(s.versao), w,
                               QString::fromLatin1(s.wsdl));
        linhas << QString() << QStringLiteral("[SOAP_FALSO]");
        // The action is the WSDL namespace plus the operation, so the status service ends in
        // "/wsdl/NFeStatusServico4/nfeStatusServicoNF".
        for (const ServicoNFe4 &s : kServicosNFe4)
            linhas << QStringLiteral("%1_%2=%3%4/%5")
                          .arg(QString::fromLatin1(s.nome), QString::fromLatin1(s.versao), w,
                               QString::fromLatin1(s.wsdl), QString::fromLatin1(s.operacao));
    }
    return linhas;
}

QStringList tabelaServicosNFe(const ServicoFalso &servico, const QString &uf, const QString &ambiente,
                              bool comAcoes)
{
    // An empty path asks the server for its base address only; caminhoNFe adds the rest for each
    // service.
    return tabelaServicosNFe(servico.url(QString()), uf, ambiente, comAcoes);
}

// Elements come out in the order of the calls below, whichever fields are set. With the defaults
// dhRetorno and xObs are empty, so the message ends at tMed.
QString retConsStatServ(const RespostaStatus &r)
{
    return QStringLiteral("<retConsStatServ xmlns=\"%1\" versao=\"4.00\">")
               .arg(QString::fromLatin1(kNamespaceNFe)) +
           elementoResposta(QStringLiteral("tpAmb"), r.tpAmb) +
           elementoResposta(QStringLiteral("verAplic"), r.verAplic) +
           numeroResposta(QStringLiteral("cStat"), r.cStat) +
           elementoResposta(QStringLiteral("xMotivo"), r.xMotivo) +
           numeroResposta(QStringLiteral("cUF"), r.cUF) +
           elementoResposta(QStringLiteral("dhRecbto"), r.dhRecbto) +
           numeroResposta(QStringLiteral("tMed"), r.tMed) +
           elementoResposta(QStringLiteral("dhRetorno"), r.dhRetorno) +
           elementoResposta(QStringLiteral("xObs"), r.xObs) + QStringLiteral("</retConsStatServ>");
}

// Writes the fields of the query itself first, then one infCad for each entry, all inside infCons.
// An empty infCad list adds no entry but does not change cStat, which stays 111 unless the caller
// sets another.
QString retConsCad(const RespostaCadastro &r)
{
    QString xml = QStringLiteral("<retConsCad xmlns=\"%1\" versao=\"2.00\"><infCons>")
                      .arg(QString::fromLatin1(kNamespaceNFe));
    xml += elementoResposta(QStringLiteral("verAplic"), r.verAplic) +
           numeroResposta(QStringLiteral("cStat"), r.cStat) +
           elementoResposta(QStringLiteral("xMotivo"), r.xMotivo) +
           elementoResposta(QStringLiteral("UF"), r.UF) + elementoResposta(QStringLiteral("IE"), r.IE) +
           elementoResposta(QStringLiteral("CNPJ"), r.CNPJ) + elementoResposta(QStringLiteral("CPF"), r.CPF) +
           elementoResposta(QStringLiteral("dhCons"), r.dhCons) +
           numeroResposta(QStringLiteral("cUF"), r.cUF);
    for (const EntradaCadastro &e : r.infCad) {
        xml += QStringLiteral("<infCad>");
        // The numeric fields have defaults of zero or more, so they appear unless set to a
        // negative number, while the texts without a default appear only when filled.
        xml += elementoResposta(QStringLiteral("IE"), e.IE) +
               elementoResposta(QStringLiteral("CNPJ"), e.CNPJ) +
               elementoResposta(QStringLiteral("CPF"), e.CPF) + elementoResposta(QStringLiteral("UF"), e.UF) +
               numeroResposta(QStringLiteral("cSit"), e.cSit) +
               numeroResposta(QStringLiteral("indCredNFe"), e.indCredNFe) +
               numeroResposta(QStringLiteral("indCredCTe"), e.indCredCTe) +
               elementoResposta(QStringLiteral("xNome"), e.xNome) +
               elementoResposta(QStringLiteral("xFant"), e.xFant) +
               elementoResposta(QStringLiteral("xRegApur"), e.xRegApur) +
               elementoResposta(QStringLiteral("CNAE"), e.CNAE) +
               elementoResposta(QStringLiteral("dIniAtiv"), e.dIniAtiv) +
               elementoResposta(QStringLiteral("dUltSit"), e.dUltSit) +
               elementoResposta(QStringLiteral("dBaixa"), e.dBaixa) +
               elementoResposta(QStringLiteral("IEUnica"), e.IEUnica) +
               elementoResposta(QStringLiteral("IEAtual"), e.IEAtual);
        // comEndereco alone decides whether ender is written: when true with every address field
        // empty, the result is an empty <ender></ender>, not a missing one.
        if (e.comEndereco) {
            xml += QStringLiteral("<ender>");
            xml += elementoResposta(QStringLiteral("xLgr"), e.xLgr) +
                   elementoResposta(QStringLiteral("nro"), e.nro) +
                   elementoResposta(QStringLiteral("xCpl"), e.xCpl) +
                   elementoResposta(QStringLiteral("xBairro"), e.xBairro) +
                   elementoResposta(QStringLiteral("cMun"), e.cMun) +
                   elementoResposta(QStringLiteral("xMun"), e.xMun) +
                   elementoResposta(QStringLiteral("CEP"), e.CEP);
            xml += QStringLiteral("</ender>");
        }
        xml += QStringLiteral("</infCad>");
    }
    xml += QStringLiteral("</infCons></retConsCad>");
    return xml;
}

} // namespace fiscalteste
