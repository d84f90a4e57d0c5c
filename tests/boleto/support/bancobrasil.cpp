/*
 * Sets up the standard Banco do Brasil beneficiary and generates whole returns in CNAB 400 and
 * CNAB 240 for it. Both generators fill the layout's tables once for a model title, then copy the
 * model and overwrite fixed column ranges with the running number, so the titles differ just in
 * their identifiers and sequences. The headers repeat the convênio, agency and account of
 * PrepararBancoBrasil and must change with it.
 */
#include "bancobrasil.h"

#include "fixturas.h"

#include "radubancobrasil.h"

#include "platform/rtl/cp1252.h"

namespace teste {

void PrepararBancoBrasil(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobBancoDoBrasil);
    TRADuCedente &c = boleto.Cedente();
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    // The seven digits matter: RetornoBancoBrasil400 uses the detail table of the seven-digit
    // convênio and writes this number in its header.
    c.Convenio = QStringLiteral("1234567");
    c.CodigoCedente = QStringLiteral("1234567");
    c.setAgencia(QStringLiteral("1234"));
    c.AgenciaDigito = QStringLiteral("5");
    c.setConta(QStringLiteral("12345"));
    c.ContaDigito = QStringLiteral("6");
}

std::span<const cnab::TTabelaCNAB> TabelasBancoBrasil()
{
    return bancobrasil::TabelasRetorno();
}

QByteArray RetornoBancoBrasil400(int titulos)
{
    using namespace bancobrasil;
    QStringList linhas;
    linhas.reserve(titulos + 2);
    // The six-digit convênio field is zeroed because the number has seven digits and goes into
    // bbh4Convenio7 instead.
    linhas << LinhaDeTabela(RegistrosRetorno().Header400, {{bbh4Agencia, "1234"},
                                                           {bbh4AgenciaDigito, "5"},
                                                           {bbh4Conta, "12345"},
                                                           {bbh4ContaDigito, "6"},
                                                           {bbh4Convenio6, "000000"},
                                                           {bbh4Nome, "LOJA DE INFORMATICA LTDA"},
                                                           {bbh4Banco, "1"},
                                                           {bbh4Data, "160326"},
                                                           {bbh4NumeroArquivo, "15"},
                                                           {bbh4Convenio7, "1234567"},
                                                           {bbh4Sequencia, "1"}});
    // Type 7 goes with the convênio-7 table. The title fell due on 10/03/26 and is settled on
    // 16/03/26, six days late, yet the amount received equals its value, with no interest added.
    const QString modelo = LinhaDeTabela(DetalheRetorno400Convenio7(), {{bbd4Tipo, "7"},
                                                                        {bbd4Carteira, "17"},
                                                                        {bbd4Ocorrencia, "6"},
                                                                        {bbd4DataOcorrencia, "160326"},
                                                                        {bbd4Vencimento, "100326"},
                                                                        {bbd4Valor, "123456"},
                                                                        {bbd4DataCredito, "170326"},
                                                                        {bbd4Despesa, "250"},
                                                                        {bbd4Recebido, "123456"},
                                                                        {bbd4Motivo, "01"}});
    for (int i = 0; i < titulos; ++i) {
        QString d = modelo;
        const QString n = QString::number(i + 1);
        // Offsets count from 0, so this is columns 39-63. The padding to 25 matters: the
        // replacement has to be as long as what it removes, or the later fields would shift.
        d.replace(38, 25, n.leftJustified(25));                                        // seu número
        // Columns 71-80, filled with zeros on the left: the twelfth title gives 0000000012.
        d.replace(70, 10, n.rightJustified(10, QLatin1Char('0')));                     // nosso número
        d.replace(116, 10, n.leftJustified(10));                                       // documento
        // Record 1 is the header, so the first title gets 000002.
        d.replace(394, 6, QString::number(i + 2).rightJustified(6, QLatin1Char('0'))); // sequência
        linhas << d;
    }
    // The trailer takes the next number after the last detail: 000005 for three titles, 000002 for
    // none.
    linhas << LinhaDePosicoes(400, {{1, QStringLiteral("9")},
                                    {395, QString::number(titulos + 2).rightJustified(6, QLatin1Char('0'))}});
    return ArquivoDeRetorno(linhas);
}

QByteArray RetornoBancoBrasil240(int titulos)
{
    using namespace bancobrasil;
    QStringList linhas;
    // Two headers, two trailers, and a T and a U for each title.
    linhas.reserve(2 * titulos + 4);
    linhas << LinhaDeTabela(RegistrosRetorno().HeaderArquivo240, {{bbh2Banco, "1"},
                                                                  {bbh2TipoInscricao, "2"},
                                                                  {bbh2CNPJCPF, "11222333000181"},
                                                                  {bbh2Convenio, "001234567"},
                                                                  {bbh2Agencia, "01234"},
                                                                  {bbh2AgenciaDigito, "5"},
                                                                  {bbh2Conta, "000000012345"},
                                                                  {bbh2ContaDigito, "6"},
                                                                  {bbh2Nome, "LOJA DE INFORMATICA LTDA"},
                                                                  {bbh2Data, "16032026"},
                                                                  {bbh2NumeroArquivo, "15"}});
    // The batch header carries just its first eight columns: bank 001, batch 0001, record type 1
    // and a final 1. Convênio, agency and account are given in the file header above.
    linhas << LinhaDePosicoes(240, {{1, QStringLiteral("00100011")}});
    const QString t = LinhaDeTabela(RegistrosRetorno().SegmentoT240, {{bbs2Banco, "1"},
                                                                      {bbs2Lote, "1"},
                                                                      {bbs2Ocorrencia, "06"},
                                                                      {bbs2Carteira, "7"},
                                                                      {bbs2Vencimento, "10032026"},
                                                                      {bbs2Valor, "123456"},
                                                                      {bbs2Despesa, "250"},
                                                                      {bbs2Motivos, "01"}});
    // The amount received is the 123456 paid less the 250 of expenses in segment T, which gives
    // 123206.
    const QString u = LinhaDeTabela(RegistrosRetorno().SegmentoU240, {{bbs2Banco, "1"},
                                                                      {bbs2Lote, "1"},
                                                                      {bbs2Movimento, "06"},
                                                                      {bbs2Pago, "123456"},
                                                                      {bbs2Recebido, "123206"},
                                                                      {bbs2DataOcorrencia, "16032026"},
                                                                      {bbs2DataCredito, "17032026"}});
    for (int i = 0; i < titulos; ++i) {
        const QString n = QString::number(i + 1);
        QString dt = t;
        // The count runs through both segments: title i has 2i+1 on its T and 2i+2 on its U, so
        // the first title has 00001 and 00002. The five digits last for 49999 titles; one more
        // would make the U line longer than 240.
        dt.replace(8, 5, QString::number(2 * i + 1).rightJustified(5, QLatin1Char('0'))); // sequência
        // Seven zeros and ten digits make 17 characters, and three blanks fill columns 38-57. The
        // first title reads 00000000000000001 before the blanks.
        dt.replace(37, 20,
                   (QStringLiteral("0000000") + n.rightJustified(10, QLatin1Char('0'))).leftJustified(20));
        // The same number serves as document and, below, as the title's own reference, each padded
        // to its full field width of 15 and 25.
        dt.replace(58, 15, n.leftJustified(15));  // documento
        dt.replace(105, 25, n.leftJustified(25)); // seu número
        QString du = u;
        du.replace(8, 5, QString::number(2 * i + 2).rightJustified(5, QLatin1Char('0')));
        // Each T is directly followed by its U, as their sequence numbers require.
        linhas << dt << du;
    }
    // Record type 5 closes batch 0001 and must come before type 9, which closes the file under
    // batch 9999.
    linhas << LinhaDePosicoes(240, {{1, QStringLiteral("00100015")}})
           << LinhaDePosicoes(240, {{1, QStringLiteral("00199999")}});
    return ArquivoDeRetorno(linhas);
}

} // namespace teste
