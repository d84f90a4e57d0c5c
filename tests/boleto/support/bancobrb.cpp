/*
 * Sets up the standard BRB beneficiary and builds its CNAB 400 return from the layout's own
 * tables. Unlike a line patched by column, a detail here is changed through its source values
 * before the record is assembled, so RetornoBRB400 needs no offsets.
 */
#include "bancobrb.h"

#include "radubancobrb.h"

#include "platform/rtl/cp1252.h"

namespace teste {

using namespace radubancobrb;

void PrepararBRB(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobBRB);
    TRADuCedente &c = boleto.Cedente();
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    // Cleared so that a component set up earlier for another bank does not keep its convênio.
    c.Convenio.clear();
    c.CodigoCedente = QStringLiteral("4567890");
    c.setAgencia(QStringLiteral("123"));
    c.AgenciaDigito = QStringLiteral("0");
    c.setConta(QStringLiteral("456789"));
    c.ContaDigito = QStringLiteral("0");
    c.Modalidade = QStringLiteral("1");
}

std::span<const cnab::TTabelaCNAB> TabelasBRB()
{
    return Tabelas();
}

QString HeaderBRB(const QString &banco, const QString &data)
{
    return LinhaDeTabela(
        RegistrosRetorno().Header400,
        {{brbrh4Retorno, "RETORNO"}, {brbrh4Banco, banco}, {brbrh4Data, data}, {brbrh4Sequencia, "1"}});
}

QString DetalheBRB(const QString &nossoNumero, const QString &ocorrencia,
                   std::initializer_list<std::pair<int, QString>> valores)
{
    // Sources not set below stay empty strings. The amount received, 12445, is the value 12345
    // plus interest of 100.
    std::array<QString, brbrd4Fontes> f;
    f[brbrd4Tipo] = QStringLiteral("1");
    f[brbrd4NossoNumero] = nossoNumero;
    f[brbrd4SeuNumero] = QStringLiteral("SEU-1");
    f[brbrd4Ocorrencia] = ocorrencia;
    f[brbrd4DataOcorrencia] = QStringLiteral("16032026");
    f[brbrd4NumeroDocumento] = QStringLiteral("DOC-1");
    f[brbrd4Vencimento] = QStringLiteral("30042026");
    f[brbrd4Valor] = QStringLiteral("12345");
    f[brbrd4Despesa] = QStringLiteral("250");
    f[brbrd4Juros] = QStringLiteral("100");
    f[brbrd4Recebido] = QStringLiteral("12445");
    f[brbrd4Sequencia] = QStringLiteral("2");
    // Overrides come after the defaults and so win; a repeated source keeps its last text. The
    // index is not checked and must lie below brbrd4Fontes.
    for (const auto &[fonte, texto] : valores)
        f[static_cast<size_t>(fonte)] = texto;
    return cnab::MontarRegistro(RegistrosRetorno().Detalhe400, f);
}

QString TrailerBRB()
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("9")}, {395, QStringLiteral("000003")}});
}

QByteArray ArquivoRetornoBRB(const QStringList &linhas)
{
    return ArquivoDeRetorno(linhas);
}

QByteArray RetornoBRB400(int titulos)
{
    QStringList linhas{HeaderBRB()};
    linhas.reserve(titulos + 2);
    // The sequence passes through `valores`: the first title gets 2, as the header is record 1.
    for (int i = 0; i < titulos; ++i)
        linhas << DetalheBRB(QString::number(i + 1), QStringLiteral("06"),
                             {{brbrd4Sequencia, QString::number(i + 2)}});
    // The trailer's sequence is fixed at 000003, the number that follows a single title.
    linhas << TrailerBRB();
    return ArquivoRetornoBRB(linhas);
}

} // namespace teste
