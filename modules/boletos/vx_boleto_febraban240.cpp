#include "vx_boleto_febraban240.h"

namespace vxremessa::febraban240 {

std::array<QString, sqFontes> ValoresQ(int sequencia, const QString &tipoInsc, const TVXBolPessoa &pagador)
{
    std::array<QString, sqFontes> q;
    q[sqSequencia] = QString::number(sequencia);
    q[sqTipoInsc] = tipoInsc;
    q[sqDocumento] = Digitos(pagador.CPFCNPJ);
    q[sqNome] = pagador.Nome;
    q[sqEndereco] = EnderecoPagador(pagador, 40);
    q[sqBairro] = pagador.EndBairro;
    q[sqCEP] = Digitos(pagador.EndCEP);
    q[sqCidade] = pagador.EndCidade;
    q[sqUF] = pagador.EndUF;
    return q;
}

std::array<QString, srFontes> ValoresR(const TValoresR &r)
{
    return {QString::number(r.Sequencia), r.CodigoMulta, r.DataMulta, r.Multa, r.Linha1, r.Linha2};
}

std::array<QString, tlFontes> ValoresTrailerLote(const TTotais240 &totais)
{
    return {QString::number(totais.RegistrosLote()), QString::number(totais.Titulos)};
}

std::array<QString, 1> ValoresTrailerArquivo(const TTotais240 &totais)
{
    return {QString::number(totais.RegistrosArquivo())};
}

} // namespace vxremessa::febraban240
