#pragma once
// What the fake tax service answers for the NF-e 4.00 services: the SOAP 1.2
// answer envelope around a result message, the result messages themselves,
// and a service table that points the NF-e and NFC-e sections of a state at
// the fake. A new answer is a function that writes its message, handed to
// ServicoFalso::rota through roteiroNFe4 (or a handler that builds it from
// the request).
#include "servico_falso.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace fiscalteste {

// The namespace of the NF-e messages.
inline const char *kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

// <soap:Envelope ...><soap:Body><nfeResultMsg xmlns=".../wsdl/<wsdl>">retorno
// </nfeResultMsg></soap:Body></soap:Envelope>, with the XML declaration.
QByteArray envelopeNFe4(const QString &wsdl, const QString &retorno);
// 200 with that envelope, as application/soap+xml.
Roteiro roteiroNFe4(const QString &wsdl, const QString &retorno);

// The path of a service on the fake: "/ws/<servico>.asmx".
QByteArray caminhoNFe(const QString &servico);

// A service table (the lines of an INI text, for WebServices().setParams)
// whose NFe and NFCe sections of the state and environment ("P" or "H")
// send every NF-e 4.00 service to the fake, with WSDL and SOAP-action
// sections like the built-in table's. With comAcoes false the table gives
// no WSDL and no SOAP action.
QStringList tabelaServicosNFe(const ServicoFalso &servico, const QString &uf = QStringLiteral("SP"),
                              const QString &ambiente = QStringLiteral("H"), bool comAcoes = true);
// The same table with every address under another base (for answers given
// through OnTransmit, without a server).
QStringList tabelaServicosNFe(const QString &baseUrl, const QString &uf, const QString &ambiente,
                              bool comAcoes = true);

// retConsStatServ 4.00. Empty texts and negative numbers leave their element out.
struct RespostaStatus
{
    QString tpAmb = QStringLiteral("2");
    QString verAplic = QStringLiteral("SP_NFE_PL009_V4");
    int cStat = 107;
    QString xMotivo = QStringLiteral("Serviço em Operação");
    int cUF = 35;
    QString dhRecbto = QStringLiteral("2026-12-14T08:00:05-03:00");
    int tMed = 1;
    QString dhRetorno;
    QString xObs;
};
QString retConsStatServ(const RespostaStatus &r);

// retConsCad 2.00 with its infCad entries.
struct EntradaCadastro
{
    QString IE, CNPJ, CPF, UF = QStringLiteral("SP");
    int cSit = 1;
    int indCredNFe = 1;
    int indCredCTe = 4;
    QString xNome, xFant, xRegApur, CNAE, dIniAtiv, dUltSit, dBaixa, IEUnica, IEAtual;
    bool comEndereco = true;
    QString xLgr, nro, xCpl, xBairro, cMun, xMun, CEP;
};
struct RespostaCadastro
{
    QString verAplic = QStringLiteral("SP-CAD_V2");
    int cStat = 111;
    QString xMotivo = QStringLiteral("Consulta cadastro com uma ocorrência");
    QString UF = QStringLiteral("SP");
    QString IE, CNPJ, CPF;
    QString dhCons = QStringLiteral("2026-12-14T08:00:05-03:00");
    int cUF = 35;
    QList<EntradaCadastro> infCad;
};
QString retConsCad(const RespostaCadastro &r);

} // namespace fiscalteste
