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

} // namespace vxremessa::febraban240
