/*
 * Sets up a component for Banco do Nordeste and builds its CNAB 400 return. Header and detail are
 * composed through the record tables by field number, the trailer by column. RetornoNordeste400
 * then copies a model detail and patches it by fixed position, so its numbers have to match where
 * the tables put nosso número, document and sequence.
 */
#include "banconordeste.h"

#include "radubanconordeste.h"

#include "platform/rtl/cp1252.h"

namespace teste {

using namespace radubanconordeste;

void PrepararNordeste(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobBancoDoNordeste);
    TRADuCedente &c = boleto.Cedente();
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.setAgencia(QStringLiteral("0123"));
    c.AgenciaDigito = QStringLiteral("0");
    c.setConta(QStringLiteral("1234567"));
    c.ContaDigito = QStringLiteral("8");
    c.CaracTitulo = tcSimples;
}

std::span<const cnab::TTabelaCNAB> TabelasNordeste()
{
    return Tabelas();
}

// Only the date of the file varies; the credit date stays at 17/03/26 whatever data says. File
// number and sequence are given without leading zeros, unlike the lines written by column.
QString HeaderNordeste400(const QString &data)
{
    return LinhaDeTabela(RegistrosRetorno().Header400, {{nh4Identificacao, "02RETORNO01COBRANCA"},
                                                        {nh4Agencia, "0123"},
                                                        {nh4Conta, "1234567"},
                                                        {nh4ContaDigito, "8"},
                                                        {nh4Nome, "LOJA DE INFORMATICA LTDA"},
                                                        {nh4Banco, "004"},
                                                        {nh4NomeBanco, "B. DO NORDESTE"},
                                                        {nh4Data, data},
                                                        {nh4NumeroArquivo, "42"},
                                                        {nh4DataCredito, "170326"},
                                                        {nh4Sequencia, "1"}});
}

// Empty flags stand for 77 zeros. A text given by the caller replaces all of them and is not
// merged, so it should cover the whole field even when a single position matters. Amounts are in
// cents, 12345 being 123.45.
QString DetalheNordeste400(const QString &nossoNumero, const QString &ocorrencia, const QString &flags,
                           const QString &tipoInscricao, const QString &documento)
{
    return LinhaDeTabela(RegistrosRetorno().Detalhe400,
                         {{nd4Tipo, "1"},
                          {nd4TipoInscricao, tipoInscricao},
                          {nd4CNPJCPF, documento},
                          {nd4SeuNumero, "SEU-1"},
                          {nd4NossoNumero, nossoNumero},
                          {nd4Carteira, "1"},
                          {nd4Ocorrencia, ocorrencia},
                          {nd4DataOcorrencia, "160326"},
                          {nd4NumeroDocumento, "DOC-1"},
                          {nd4Vencimento, "300426"},
                          {nd4Valor, "12345"},
                          {nd4Despesa, "250"},
                          {nd4Recebido, "12345"},
                          {nd4Juros, "100"},
                          {nd4Motivos, flags.isEmpty() ? QString(77, QLatin1Char('0')) : flags},
                          {nd4Sequencia, "2"}});
}

// The fixed 000003 suits a file with a single detail; RetornoNordeste400 writes its own trailer to
// count more.
QString TrailerNordeste400()
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("9")}, {395, QStringLiteral("000003")}});
}

QByteArray RetornoNordeste400(int titulos)
{
    QStringList linhas;
    linhas.reserve(titulos + 2);
    linhas << HeaderNordeste400();
    // The model is composed through the table once, and each title then works on its own copy.
    const QString modelo = DetalheNordeste400(QStringLiteral("0000001"), QStringLiteral("06"));
    for (int i = 0; i < titulos; ++i) {
        QString d = modelo;
        const QString n = QString::number(i + 1);
        // Index 62 is column 63, and the seven digits cover columns 63-69. Replacing exactly as
        // many characters as are written keeps the later columns in place.
        d.replace(62, 7, n.rightJustified(7, QLatin1Char('0')));                       // nosso número
        // The blanks up to ten characters overwrite the rest of the model's DOC-1.
        d.replace(116, 10, n.leftJustified(10));                                       // documento
        // Title 0 is record 2, since the header is record 1.
        d.replace(394, 6, QString::number(i + 2).rightJustified(6, QLatin1Char('0'))); // sequência
        linhas << d;
    }
    // The trailer follows the last detail: with 10 titles the details end at 11 and this is
    // 000012. The padding does not cut, so titulos can be at most 999997 for the number to fit its
    // six columns.
    linhas << LinhaDePosicoes(400, {{1, QStringLiteral("9")},
                                    {395, QString::number(titulos + 2).rightJustified(6, QLatin1Char('0'))}});
    return ArquivoDeRetorno(linhas);
}

} // namespace teste
