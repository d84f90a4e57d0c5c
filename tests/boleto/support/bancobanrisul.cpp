/*
 * Sets up a component as the standard Banrisul beneficiary and composes the return text to go with
 * it. The single-line builders mostly fill the layout's own tables through LinhaDeTabela, while
 * the trailers are written by position. The two whole-file builders make one model title, copy it
 * for each title, patch the number and sequence columns and hand the lines to ArquivoDeRetorno.
 * Agency, account and code stand both in the component and in the headers, so they must change
 * together.
 */
#include "bancobanrisul.h"

#include "radubancobanrisul.h"

#include "platform/rtl/cp1252.h"

namespace teste {

using namespace radubancobanrisul;

void PrepararBanrisul(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobBanrisul);
    TRADuCedente &c = boleto.Cedente();
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.Convenio = QStringLiteral("1234567");
    c.CodigoCedente = QStringLiteral("123456789");
    c.setAgencia(QStringLiteral("0100"));
    // The standard agency has no check digit, and HeaderLoteBanrisul240 writes a blank in that
    // field to match. Clearing also drops a digit left by an earlier setup.
    c.AgenciaDigito.clear();
    c.setConta(QStringLiteral("000012345678"));
    c.ContaDigito = QStringLiteral("9");
}

std::span<const cnab::TTabelaCNAB> TabelasBanrisul()
{
    return Tabelas();
}

QString HeaderBanrisul400(const QString &agenciaECodigo)
{
    // Positions in the last list count from 1. Padding to 13 makes a shorter argument still cover
    // 27-39: "0100" gives the agency and nine blanks. A longer one is not cut, so callers keep to
    // 13 characters.
    return LinhaDeTabela(RegistrosRetorno().Header400,
                         {{bh4Nome, "LOJA DE INFORMATICA LTDA"},
                          {bh4Banco, "041"},
                          {bh4Data, "160326"},
                          {bh4NumeroArquivo, "15"}},
                         {{27, agenciaECodigo.leftJustified(13)}});
}

QString DetalheBanrisul400(const QString &nossoNumero, const QString &ocorrencia, const QString &motivos,
                           const QString &tipo)
{
    // Empty `motivos` becomes ten blanks at 383-392, and "0102" becomes two reasons and six
    // blanks. Sequence 2 puts the line right after the header; RetornoBanrisul400 overwrites it
    // for each title.
    return LinhaDeTabela(RegistrosRetorno().Detalhe400,
                         {{bd4Tipo, tipo},
                          {bd4SeuNumero, "SEU-1"},
                          {bd4NossoNumero, nossoNumero},
                          {bd4Ocorrencia, ocorrencia},
                          {bd4DataOcorrencia, "160326"},
                          {bd4NumeroDocumento, "DOC-1"},
                          {bd4Vencimento, "300426"},
                          {bd4Valor, "12345"},
                          {bd4Despesa, "250"},
                          {bd4Recebido, "12345"},
                          {bd4Juros, "100"},
                          {bd4DataCredito, "170326"},
                          {bd4Sequencia, "2"}},
                         {{383, motivos.leftJustified(10)}});
}

QString TrailerBanrisul400()
{
    // Sequence 3 fits a file of header, one detail and trailer. RetornoBanrisul400 writes its own
    // trailer because its count varies.
    return LinhaDePosicoes(400, {{1, QStringLiteral("9")}, {395, QStringLiteral("000003")}});
}

QString HeaderArquivoBanrisul240()
{
    return LinhaDeTabela(RegistrosRetorno().HeaderArquivo240, {{bh2Banco, "041"},
                                                               {bh2TipoInscricao, "2"},
                                                               {bh2Nome, "LOJA DE INFORMATICA LTDA"},
                                                               {bh2Data, "16032026"},
                                                               {bh2NumeroArquivo, "15"}});
}

QString HeaderLoteBanrisul240()
{
    return LinhaDeTabela(RegistrosRetorno().HeaderLote240, {{bh2Banco, "041"},
                                                            {bh2CNPJCPF, "11222333000181"},
                                                            {bh2Codigo, "1234567"},
                                                            {bh2Agencia, "00100"},
                                                            {bh2AgenciaDigito, " "},
                                                            {bh2Conta, "000012345678"},
                                                            {bh2ContaDigito, "9"},
                                                            {bh2DataCredito, "17032026"}});
}

QString SegmentoTBanrisul240(const QString &nossoNumero, const QString &ocorrencia, const QString &motivos,
                             const QString &valor)
{
    // Sequence 1 here pairs with 2 in SegmentoUBanrisul240, so the two lines form the first title
    // of a batch.
    return LinhaDeTabela(RegistrosRetorno().SegmentoT240, {{bs2Banco, "041"},
                                                           {bs2Sequencia, "1"},
                                                           {bs2Ocorrencia, ocorrencia},
                                                           {bs2NossoNumero, nossoNumero},
                                                           {bs2Carteira, "1"},
                                                           {bs2NumeroDocumento, "DOC-1"},
                                                           {bs2Vencimento, "30042026"},
                                                           {bs2Valor, valor},
                                                           {bs2SeuNumero, "SEU-1"},
                                                           {bs2TipoSacado, "1"},
                                                           {bs2Documento, "000012345678909"},
                                                           {bs2Nome, "JOSE DA SILVA"},
                                                           {bs2Despesa, "250"},
                                                           {bs2Motivos, motivos}});
}

QString SegmentoUBanrisul240(const QString &juros)
{
    // Paid and received stay at 12445, the title's 12345 plus the default interest of 100. Another
    // `juros` changes the interest field alone.
    return LinhaDeTabela(RegistrosRetorno().SegmentoU240, {{bs2Banco, "041"},
                                                           {bs2Sequencia, "2"},
                                                           {bs2Juros, juros},
                                                           {bs2Desconto, "0"},
                                                           {bs2Abatimento, "0"},
                                                           {bs2IOF, "0"},
                                                           {bs2Pago, "12445"},
                                                           {bs2Recebido, "12445"},
                                                           {bs2OutrasDespesas, "0"},
                                                           {bs2OutrosCreditos, "0"},
                                                           {bs2DataOcorrencia, "16032026"},
                                                           {bs2DataCredito, "17032026"}});
}

QStringList TrailersBanrisul240()
{
    // Columns 1-8 hold the bank, the batch and the record type: 0001 with 5 closes the batch, 9999
    // with 9 closes the file, in that order.
    return {LinhaDePosicoes(240, {{1, QStringLiteral("04100015")}}),
            LinhaDePosicoes(240, {{1, QStringLiteral("04199999")}})};
}

QByteArray RetornoBanrisul400(int titulos)
{
    QStringList linhas;
    linhas.reserve(titulos + 2);
    linhas << HeaderBanrisul400();
    // Filled once; each title then changes just the three column ranges below, so dates, amounts
    // and occurrence are the same in all of them.
    const QString modelo = DetalheBanrisul400(QStringLiteral("0000000183"), QStringLiteral("06"));
    for (int i = 0; i < titulos; ++i) {
        QString d = modelo;
        const QString n = QString::number(i + 1);
        // QString offsets count from 0, so 62 is column 63. Eight of the ten characters change and
        // the model's final 83 stays: the second title reads 0000000283.
        d.replace(62, 8, n.rightJustified(8, QLatin1Char('0')));                       // nosso número
        d.replace(116, 10, n.leftJustified(10));                                       // documento
        d.replace(394, 6, QString::number(i + 2).rightJustified(6, QLatin1Char('0'))); // sequência
        linhas << d;
    }
    // The header counts as record 1. With three titles the details are 2 to 4 and the trailer is
    // 000005; with none it is 000002.
    linhas << LinhaDePosicoes(400, {{1, QStringLiteral("9")},
                                    {395, QString::number(titulos + 2).rightJustified(6, QLatin1Char('0'))}});
    return ArquivoDeRetorno(linhas);
}

QByteArray RetornoBanrisul240(int titulos)
{
    QStringList linhas;
    linhas.reserve(2 * titulos + 4);
    linhas << HeaderArquivoBanrisul240() << HeaderLoteBanrisul240();
    const QString t = SegmentoTBanrisul240(QStringLiteral("00000001"), QStringLiteral("06"));
    const QString u = SegmentoUBanrisul240();
    for (int i = 0; i < titulos; ++i) {
        const QString n = QString::number(i + 1);
        QString dt = t;
        // T takes the odd numbers and U the even ones, so the third title has 00005 and 00006.
        // Five digits hold up to 49999 titles; a longer number would lengthen the line and shift
        // the fields after it.
        dt.replace(8, 5, QString::number(2 * i + 1).rightJustified(5, QLatin1Char('0')));
        dt.replace(37, 8, n.rightJustified(8, QLatin1Char('0')));
        dt.replace(105, 25, n.leftJustified(25));
        QString du = u;
        du.replace(8, 5, QString::number(2 * i + 2).rightJustified(5, QLatin1Char('0')));
        linhas << dt << du;
    }
    linhas << TrailersBanrisul240();
    return ArquivoDeRetorno(linhas);
}

} // namespace teste
