/*
 * Prepares the standard Bic beneficiary and builds its CNAB 400 return. The component is set to
 * cobBicBanco while the header carries 237; details and trailer come from the Bradesco helpers, so
 * a change to those helpers changes these returns too.
 */
#include "bancobic.h"

#include "bancobradesco.h"
#include "radubancobic.h"

namespace teste {

void PrepararBic(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobBicBanco);
    TRADuCedente &c = boleto.Cedente();
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.CodigoCedente = QStringLiteral("123");
    c.Modalidade = QStringLiteral("019");
    c.CodigoTransmissao = QStringLiteral("1234567890");
    c.setAgencia(QStringLiteral("1234"));
    c.AgenciaDigito = QStringLiteral("5");
    c.setConta(QStringLiteral("12345"));
    c.ContaDigito = QStringLiteral("6");
}

std::span<const cnab::TTabelaCNAB> TabelasBic()
{
    return radubancobic::Tabelas();
}

QString HeaderBic400()
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("02RETORNO01COBRANCA")},
                                 {27, QStringLiteral("00000000000000000123")},
                                 {47, QStringLiteral("LOJA DE INFORMATICA LTDA")},
                                 {77, QStringLiteral("237BRADESCO")},
                                 {95, QStringLiteral("160326")},
                                 {109, QStringLiteral("00042")},
                                 {380, QStringLiteral("170326")},
                                 {395, QStringLiteral("000001")}});
}

QByteArray RetornoBic400(int titulos)
{
    QStringList linhas{HeaderBic400()};
    linhas.reserve(titulos + 2);
    for (int i = 0; i < titulos; ++i) {
        // Six digits are enough: DetalheBradesco400 places the number at column 71 and takes its
        // last six characters, here the whole of it, for the CAIXA- and NF references.
        QString d = DetalheBradesco400(QString::number(i + 1).rightJustified(6, QLatin1Char('0')),
                                       QStringLiteral("06"));
        // The helper writes 2 as the sequence, right for the first title; later ones count on from
        // there.
        d.replace(394, 6, QString::number(i + 2).rightJustified(6, QLatin1Char('0')));
        linhas << d;
    }
    linhas << TrailerBradesco400();
    return ArquivoRetorno(linhas);
}

} // namespace teste
