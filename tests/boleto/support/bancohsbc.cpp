/*
 * Sets up a component for HSBC and writes the lines of a CNAB 400 return, each text placed at its
 * 1-based starting column. RetornoHSBC400 joins the header, one detail per title and the trailer
 * into a file, patching nosso número and sequence for each title. Texts are already padded to
 * their width, so changing the length of one can run it into the next column group.
 */
#include "bancohsbc.h"

#include "bancobradesco.h"
#include "radubancohsbc.h"

namespace teste {

void PrepararHSBC(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobHSBC);
    TRADuCedente &c = boleto.Cedente();
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.CodigoCedente = QStringLiteral("1234567");
    c.Convenio = QStringLiteral("12345");
    c.setAgencia(QStringLiteral("0123"));
    c.AgenciaDigito = QStringLiteral("0");
    c.setConta(QStringLiteral("45678"));
    c.ContaDigito = QStringLiteral("9");
}

std::span<const cnab::TTabelaCNAB> TabelasHSBC()
{
    return radubancohsbc::Tabelas();
}

// The opening text fills columns 1-11, so servico starts at 12 and has 16 columns before the
// agency at 28.
QString HeaderHSBC400(const QString &servico)
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("02RETORNO01")},
                                 {12, servico},
                                 {28, QStringLiteral("0123")},
                                 {38, QStringLiteral("4567809")},
                                 {47, QStringLiteral("LOJA DE INFORMATICA LTDA")},
                                 {77, QStringLiteral("399HSBC")},
                                 {95, QStringLiteral("160326")},
                                 {109, QStringLiteral("00001234567")},
                                 {120, QStringLiteral("170326")},
                                 {389, QStringLiteral("00042")},
                                 {395, QStringLiteral("000001")}});
}

// ocorrencia must have two characters: it is joined between the carteira at 108 and the date at
// 111, and another length would shift that date. Amounts are in cents: 150.00 for the title and
// the payment, 2.50 at 176, 1.00 at 267.
QString DetalheHSBC400(const QString &nossoNumero, const QString &ocorrencia)
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("11411222333000181")},
                                 {38, QStringLiteral("SEU NUMERO")},
                                 {108, QStringLiteral("1") + ocorrencia + QStringLiteral("150326")},
                                 {117, QStringLiteral("DOC0000001")},
                                 {127, nossoNumero},
                                 {147, QStringLiteral("200326") + QStringLiteral("0000000015000")},
                                 {176, QStringLiteral("0000000000250")},
                                 {254, QStringLiteral("0000000015000") + QStringLiteral("0000000000100")},
                                 {319, QStringLiteral("0000000000")},
                                 {395, QStringLiteral("000002")}});
}

QString TrailerHSBC400()
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("9")}, {395, QStringLiteral("000003")}});
}

QByteArray RetornoHSBC400(int titulos)
{
    QStringList linhas{HeaderHSBC400()};
    linhas.reserve(titulos + 2);
    for (int i = 0; i < titulos; ++i) {
        // The fixed 123450 plus five digits makes the 11 characters of the field. The remainder
        // keeps the counter below 10000, so numbers repeat from title 10001 on.
        QString d = DetalheHSBC400(QStringLiteral("123450") + QString::number(i % 10000).rightJustified(5, u'0'),
                                   QStringLiteral("06"));
        // Index 394 is column 395. Title 0 becomes record 000002, after the header.
        d.replace(394, 6, QString::number(i + 2).rightJustified(6, QLatin1Char('0')));
        linhas << d;
    }
    linhas << TrailerHSBC400();
    return ArquivoRetorno(linhas);
}

} // namespace teste
