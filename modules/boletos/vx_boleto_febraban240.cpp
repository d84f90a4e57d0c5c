/*
 * Turns the data of a remittance into the ordered value arrays that the record tables of the
 * header pick from by index. The segment functions return values for the bank's unit to combine
 * with its table. The trailers are stored as functions instead, because their counts are known
 * only when the totals or the last sequence are passed in.
 */
#include "vx_boleto_febraban240.h"

#include "vx_trataerros.h"

namespace vxremessa::febraban240 {

std::array<QString, sqFontes> ValoresQ(int sequencia, const QString &tipoInsc, const TVXBolPessoa &pagador)
{
    std::array<QString, sqFontes> q;
    q[sqSequencia] = QString::number(sequencia);
    q[sqTipoInsc] = tipoInsc;
    // Reduced to digits because the table writes it as a numeric field.
    q[sqDocumento] = Digitos(pagador.CPFCNPJ);
    q[sqNome] = pagador.Nome;
    // The limit of 40 is the width of the address field in PagadorQ.
    q[sqEndereco] = EnderecoPagador(pagador, 40);
    q[sqBairro] = pagador.EndBairro;
    q[sqCEP] = Digitos(pagador.EndCEP);
    q[sqCidade] = pagador.EndCidade;
    q[sqUF] = pagador.EndUF;
    return q;
}

std::array<QString, srFontes> ValoresR(const TValoresR &r)
{
    // The order must follow the enumeration SegmentoR, whose values index this array.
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

void Trailers(TRemessa240 &partes, std::span<const TCampoCNAB> lote, std::span<const TCampoCNAB> arquivo,
              const QString &codigoLote, const QString &codigoArquivo)
{
    // The code is copied but the span only refers to its table, which must outlive the stored
    // function.
    partes.TrailerLote = [lote, codigoLote](const TTotais240 &t) {
        TraceExec(QStringLiteral("GeraRemessa240.TrailerLote"), codigoLote);
        return cnab::MontarRegistro(lote, ValoresTrailerLote(t));
    };
    partes.TrailerArquivo = [arquivo, codigoArquivo](const TTotais240 &t) {
        TraceExec(QStringLiteral("GeraRemessa240.TrailerArquivo"), codigoArquivo);
        return cnab::MontarRegistro(arquivo, ValoresTrailerArquivo(t));
    };
}

} // namespace vxremessa::febraban240

namespace vxremessa {

std::function<QString(int Sequencia)> Trailer400(std::span<const TCampoCNAB> campos, const QString &codigo)
{
    return [campos, codigo](int Sequencia) {
        TraceExec(QStringLiteral("GeraRemessa400.Trailer"), codigo);
        return cnab::MontarRegistro(campos, std::array<QString, 1>{QString::number(Sequencia)});
    };
}

} // namespace vxremessa
