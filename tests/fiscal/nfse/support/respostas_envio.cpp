#include "respostas_envio.h"

#include "respostas_fixturas.h"

namespace respostasenvio {

namespace {

const QString kNsABRASF2 = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");
const QString kNsABRASF1 = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");

QString elemento(const QString &nome, const QString &valor)
{
    return QLatin1Char('<') + nome + QLatin1Char('>') + valor + QStringLiteral("</") + nome +
           QLatin1Char('>');
}

QString listaNfse(const QList<TNfseRetorno> &nfse)
{
    if (nfse.isEmpty())
        return {};
    QString r = QStringLiteral("<ListaNfse>");
    for (const TNfseRetorno &n : nfse)
        r += CompNfseABRASF2(n);
    return r + QStringLiteral("</ListaNfse>");
}

} // namespace

QString CompNfseABRASF2(const TNfseRetorno &n)
{
    const QString id = n.id.isEmpty() ? QStringLiteral("NFSe") + n.numero : n.id;
    return QStringLiteral("<CompNfse><Nfse versao=\"2.02\"><InfNfse Id=\"") + id + QStringLiteral("\">") +
           elemento(QStringLiteral("Numero"), n.numero) +
           elemento(QStringLiteral("CodigoVerificacao"), n.codigoVerificacao) +
           elemento(QStringLiteral("DataEmissao"), n.dataEmissao) +
           QStringLiteral("<ValoresNfse><BaseCalculo>") + n.valorServicos +
           QStringLiteral("</BaseCalculo><Aliquota>5.0000</Aliquota><ValorIss>5.00</ValorIss>"
                          "<ValorLiquidoNfse>") +
           n.valorServicos +
           QStringLiteral("</ValorLiquidoNfse></ValoresNfse>"
                          "<PrestadorServico><IdentificacaoPrestador><CpfCnpj><Cnpj>") +
           n.cnpj +
           QStringLiteral("</Cnpj></CpfCnpj><InscricaoMunicipal>12345</InscricaoMunicipal>"
                          "</IdentificacaoPrestador><RazaoSocial>EMPRESA TESTE LTDA</RazaoSocial>"
                          "<Endereco><Endereco>Avenida Paulista</Endereco><Numero>1000</Numero>"
                          "<Bairro>Bela Vista</Bairro><CodigoMunicipio>9900101</CodigoMunicipio><Uf>SP</Uf>"
                          "<Cep>01310100</Cep></Endereco></PrestadorServico>"
                          "<OrgaoGerador><CodigoMunicipio>9900101</CodigoMunicipio><Uf>SP</Uf></OrgaoGerador>"
                          "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Rps>"
                          "<IdentificacaoRps>") +
           elemento(QStringLiteral("Numero"), n.rpsNumero) + elemento(QStringLiteral("Serie"), n.rpsSerie) +
           elemento(QStringLiteral("Tipo"), n.rpsTipo) +
           QStringLiteral("</IdentificacaoRps><DataEmissao>2026-03-10</DataEmissao><Status>1</Status></Rps>"
                          "<Competencia>2026-03-01T00:00:00</Competencia><Servico><Valores><ValorServicos>") +
           n.valorServicos +
           QStringLiteral("</ValorServicos></Valores><IssRetido>2</IssRetido><ItemListaServico>14.01"
                          "</ItemListaServico><Discriminacao>Manutencao de computador</Discriminacao>"
                          "<CodigoMunicipio>9900101</CodigoMunicipio><ExigibilidadeISS>1</ExigibilidadeISS>"
                          "</Servico><Prestador><CpfCnpj><Cnpj>") +
           n.cnpj +
           QStringLiteral("</Cnpj></CpfCnpj><InscricaoMunicipal>12345</InscricaoMunicipal></Prestador>"
                          "<Tomador><IdentificacaoTomador><CpfCnpj><Cpf>12345678909</Cpf></CpfCnpj>"
                          "</IdentificacaoTomador><RazaoSocial>Cliente</RazaoSocial></Tomador>"
                          "<OptanteSimplesNacional>2</OptanteSimplesNacional><IncentivoFiscal>2"
                          "</IncentivoFiscal></InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico>"
                          "</InfNfse></Nfse></CompNfse>");
}

QString ListaMensagensABRASF2(const QList<TMensagem> &mensagens)
{
    if (mensagens.isEmpty())
        return {};
    QString r = QStringLiteral("<ListaMensagemRetorno>");
    for (const TMensagem &m : mensagens) {
        r += QStringLiteral("<MensagemRetorno>") + elemento(QStringLiteral("Codigo"), m.codigo) +
             elemento(QStringLiteral("Mensagem"), m.mensagem);
        if (!m.correcao.isEmpty())
            r += elemento(QStringLiteral("Correcao"), m.correcao);
        r += QStringLiteral("</MensagemRetorno>");
    }
    return r + QStringLiteral("</ListaMensagemRetorno>");
}

QString RecepcaoABRASF2(const QString &lote, const QString &protocolo, const QString &data,
                        const QList<TMensagem> &mensagens)
{
    QString r = QStringLiteral("<EnviarLoteRpsResposta xmlns=\"") + kNsABRASF2 + QStringLiteral("\">");
    if (!lote.isEmpty())
        r += elemento(QStringLiteral("NumeroLote"), lote);
    if (!data.isEmpty())
        r += elemento(QStringLiteral("DataRecebimento"), data);
    if (!protocolo.isEmpty())
        r += elemento(QStringLiteral("Protocolo"), protocolo);
    return r + ListaMensagensABRASF2(mensagens) + QStringLiteral("</EnviarLoteRpsResposta>");
}

QString SincronoABRASF2(const QString &lote, const QString &protocolo, const QString &data,
                        const QList<TNfseRetorno> &nfse, const QList<TMensagem> &mensagens)
{
    QString r =
        QStringLiteral("<EnviarLoteRpsSincronoResposta xmlns=\"") + kNsABRASF2 + QStringLiteral("\">");
    if (!lote.isEmpty())
        r += elemento(QStringLiteral("NumeroLote"), lote);
    if (!data.isEmpty())
        r += elemento(QStringLiteral("DataRecebimento"), data);
    if (!protocolo.isEmpty())
        r += elemento(QStringLiteral("Protocolo"), protocolo);
    return r + listaNfse(nfse) + ListaMensagensABRASF2(mensagens) +
           QStringLiteral("</EnviarLoteRpsSincronoResposta>");
}

QString GerarABRASF2(const QList<TNfseRetorno> &nfse, const QList<TMensagem> &mensagens)
{
    return QStringLiteral("<GerarNfseResposta xmlns=\"") + kNsABRASF2 + QStringLiteral("\">") +
           listaNfse(nfse) + ListaMensagensABRASF2(mensagens) + QStringLiteral("</GerarNfseResposta>");
}

QString ConsultaLoteABRASF2(const QList<TNfseRetorno> &nfse, const QList<TMensagem> &mensagens,
                            const QString &situacao)
{
    return QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"") + kNsABRASF2 +
           QStringLiteral("\"><Situacao>") + situacao + QStringLiteral("</Situacao>") + listaNfse(nfse) +
           ListaMensagensABRASF2(mensagens) + QStringLiteral("</ConsultarLoteRpsResposta>");
}

QString RecepcaoABRASF1(const QString &lote, const QString &protocolo, const QString &data)
{
    return QStringLiteral("<EnviarLoteRpsResposta xmlns=\"") + kNsABRASF1 + QStringLiteral("\">") +
           elemento(QStringLiteral("NumeroLote"), lote) + elemento(QStringLiteral("DataRecebimento"), data) +
           elemento(QStringLiteral("Protocolo"), protocolo) + QStringLiteral("</EnviarLoteRpsResposta>");
}

QString ConsultaLoteABRASF1(const QList<TNfseRetorno> &nfse)
{
    QString r =
        QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"") + kNsABRASF1 + QStringLiteral("\"><ListaNfse>");
    for (const TNfseRetorno &n : nfse) {
        const QString id = n.id.isEmpty() ? QStringLiteral("NFSe") + n.numero : n.id;
        r += QStringLiteral("<CompNfse><Nfse><InfNfse Id=\"") + id + QStringLiteral("\">") +
             elemento(QStringLiteral("Numero"), n.numero) +
             elemento(QStringLiteral("CodigoVerificacao"), n.codigoVerificacao) +
             elemento(QStringLiteral("DataEmissao"), n.dataEmissao) + QStringLiteral("<IdentificacaoRps>") +
             elemento(QStringLiteral("Numero"), n.rpsNumero) + elemento(QStringLiteral("Serie"), n.rpsSerie) +
             elemento(QStringLiteral("Tipo"), n.rpsTipo) +
             QStringLiteral(
                 "</IdentificacaoRps><DataEmissaoRps>2026-03-10</DataEmissaoRps>"
                 "<NaturezaOperacao>1</NaturezaOperacao><OptanteSimplesNacional>2"
                 "</OptanteSimplesNacional><IncentivadorCultural>2</IncentivadorCultural>"
                 "<Competencia>2026-03-01T00:00:00</Competencia><Servico><Valores><ValorServicos>") +
             n.valorServicos + QStringLiteral("</ValorServicos><IssRetido>2</IssRetido><BaseCalculo>") +
             n.valorServicos +
             QStringLiteral("</BaseCalculo></Valores><ItemListaServico>14.01</ItemListaServico>"
                            "<Discriminacao>Manutencao</Discriminacao><CodigoMunicipio>9900101"
                            "</CodigoMunicipio></Servico><PrestadorServico><IdentificacaoPrestador><Cnpj>") +
             n.cnpj +
             QStringLiteral(
                 "</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal></IdentificacaoPrestador>"
                 "<RazaoSocial>EMPRESA TESTE LTDA</RazaoSocial><Endereco><Endereco>Rua</Endereco>"
                 "<Numero>1</Numero><Bairro>Centro</Bairro><CodigoMunicipio>9900101"
                 "</CodigoMunicipio><Uf>SP</Uf><Cep>01310100</Cep></Endereco></PrestadorServico>"
                 "<TomadorServico><RazaoSocial>Cliente</RazaoSocial></TomadorServico>"
                 "<OrgaoGerador><CodigoMunicipio>9900101</CodigoMunicipio><Uf>SP</Uf></OrgaoGerador>"
                 "</InfNfse></Nfse></CompNfse>");
    }
    return r + QStringLiteral("</ListaNfse></ConsultarLoteRpsResposta>");
}

QString Fixtura(const QString &leitor, const QString &arquivo)
{
    return respostas::TextoDaFixtura(leitor, arquivo);
}

nfsefalso::Roteiro NoEnvelope(const QString &documento, nfsefalso::TFormaCarga forma)
{
    return nfsefalso::Resposta(nfsefalso::TVersaoSoap::Soap11, documento.toUtf8(), forma);
}

} // namespace respostasenvio
