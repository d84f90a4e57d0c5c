/*
 * Gives tests a component set up as a bank 104 beneficiary, plus synthetic return lines and files
 * for its reader. Data records are composed from the reader's own tables as pairs of source and
 * text, while trailers are placed by column. The line builders take nothing from one another, so
 * they can be called in any order, but the lines must be joined in file order: headers, then
 * details or segments, then trailers. The two file builders at the end do that joining and pass
 * the list to ArquivoRetorno.
 */
#include "bancocaixa.h"

#include "bancobradesco.h"
#include "radubancocaixa.h"

namespace teste {

using namespace radubancocaixa;

// Writes through the reference returned by Cedente(), so the component itself changes and nothing
// is handed back. The CNPJ and agency are repeated as literals in the headers below; a change here
// needs the same change there if the return is still to belong to this beneficiary.
void PrepararCaixa(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobCaixaEconomica);
    TRADuCedente &c = boleto.Cedente();
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.CodigoCedente = QStringLiteral("123456");
    c.setAgencia(QStringLiteral("1234"));
    c.AgenciaDigito = QStringLiteral("5");
    c.setConta(QStringLiteral("123456"));
    c.ContaDigito = QStringLiteral("0");
    c.Cidade = QStringLiteral("Campinas");
    c.CEP = QStringLiteral("13010-000");
}

// Dates in the 240 layout have eight digits, day first, so 16032026 is 16/03/2026; the time 083015
// is 08:30:15.
QString HeaderCaixa240(const QString &versao, const QString &conta)
{
    return LinhaDeTabela(RegistrosRetorno().HeaderArquivo240,
                         {{ch2Banco, QStringLiteral("104")},
                          {ch2TipoInscricao, QStringLiteral("2")},
                          {ch2CNPJCPF, QStringLiteral("11222333000181")},
                          {ch2Agencia, QStringLiteral("01234")},
                          {ch2AgenciaDigito, QStringLiteral("5")},
                          {ch2Conta, conta},
                          {ch2Nome, QStringLiteral("LOJA DE INFORMATICA LTDA")},
                          {ch2NomeBanco, QStringLiteral("CAIXA ECONOMICA FEDERAL")},
                          {ch2Data, QStringLiteral("16032026")},
                          {ch2Hora, QStringLiteral("083015")},
                          {ch2NumeroArquivo, QStringLiteral("42")},
                          {ch2Versao, versao}});
}

// The registration number has 15 digits here against 14 in the file header, hence the leading
// zero. Batch number 1 is the one the segments repeat and the batch trailer carries as 0001.
QString LoteCaixa240()
{
    return LinhaDeTabela(RegistrosRetorno().HeaderLote240, {{cl2Banco, QStringLiteral("104")},
                                                            {cl2Lote, QStringLiteral("1")},
                                                            {cl2Operacao, QStringLiteral("T")},
                                                            {cl2TipoInscricao, QStringLiteral("2")},
                                                            {cl2Inscricao, QStringLiteral("011222333000181")},
                                                            {cl2DataArquivo, QStringLiteral("16032026")},
                                                            {cl2DataCredito, QStringLiteral("17032026")}});
}

// The document and order numbers come from the end of nossoNumero, which ties them to the title:
// 14000000000012345 gives NF012345 and PEDIDO-2345. A short number is taken whole, since right()
// returns the entire string when it has fewer characters, so 123 gives NF123 and PEDIDO-123.
QString SegmentoTCaixa240(const QString &nossoNumero, const QString &ocorrencia, const QString &motivo,
                          const QString &forma, std::initializer_list<TPosicao> posicoes)
{
    // Amounts are whole cents without a separator, so 15000 is 150,00. The sequence is fixed at 1,
    // with U at 2 and W at 3, which numbers the segments within one title.
    return LinhaDeTabela(RegistrosRetorno().SegmentoT240,
                         {{cs2Banco, QStringLiteral("104")},
                          {cs2Lote, QStringLiteral("1")},
                          {cs2Sequencia, QStringLiteral("1")},
                          {cs2Ocorrencia, ocorrencia},
                          {cs2Modalidade, QStringLiteral("14")},
                          {cs2NossoNumero, nossoNumero},
                          {cs2NumeroDocumento, QStringLiteral("NF") + nossoNumero.right(6)},
                          {cs2Vencimento, QStringLiteral("30042026")},
                          {cs2Valor, QStringLiteral("15000")},
                          {cs2BancoCobrador, QStringLiteral("001")},
                          {cs2AgenciaCobradora, QStringLiteral("01234")},
                          {cs2SeuNumero, QStringLiteral("PEDIDO-") + nossoNumero.right(4)},
                          {cs2TipoPagador, QStringLiteral("1")},
                          {cs2DocumentoPagador, QStringLiteral("000012345678909")},
                          {cs2NomePagador, QStringLiteral("ANA SOUZA")},
                          {cs2Despesa, QStringLiteral("250")},
                          {cs2Motivo, motivo},
                          {cs2FormaPagamento, forma}},
                         posicoes);
}

// Takes no arguments, so its occurrence stays 06 even when the T before it carries another. The
// amounts tie to that T: 15000 for the title plus 100 of interest make the 15100 paid and
// received.
QString SegmentoUCaixa240()
{
    return LinhaDeTabela(RegistrosRetorno().SegmentoU240, {{cs2Banco, QStringLiteral("104")},
                                                           {cs2Lote, QStringLiteral("1")},
                                                           {cs2Sequencia, QStringLiteral("2")},
                                                           {cs2Ocorrencia, QStringLiteral("06")},
                                                           {cs2Juros, QStringLiteral("100")},
                                                           {cs2Pago, QStringLiteral("15100")},
                                                           {cs2Recebido, QStringLiteral("15100")},
                                                           {cs2DataOcorrencia, QStringLiteral("16032026")},
                                                           {cs2DataCredito, QStringLiteral("17032026")}});
}

// Sequence 3 places this segment after the T and U of its title. RetornoCaixa240 does not emit it,
// so a test that needs a W has to insert it before the batch trailer.
QString SegmentoWCaixa240(const QString &ocorrencia, const QString &motivo)
{
    return LinhaDeTabela(SegmentoWRetorno240(), {{cs2Banco, QStringLiteral("104")},
                                                 {cs2Lote, QStringLiteral("1")},
                                                 {cs2Sequencia, QStringLiteral("3")},
                                                 {cs2Ocorrencia, ocorrencia},
                                                 {cs2Motivo, motivo}});
}

// The caller does the counting: registros covers the batch header, the segments and this trailer.
// For 8, the text 000008 goes to 18-23, after bank 104, batch 0001 and record type 5 at 1-8.
QString TrailerLoteCaixa240(int registros)
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("10400015")}, {18, cnab::NumeroEmDigitos(registros, 6)}});
}

// The fixed 000001 is the number of batches and fills 18-23, so the record count starts at 24: 10
// records give 000001000010. A file with a second batch cannot use this trailer as it stands.
QString TrailerArquivoCaixa240(int registros)
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("10499999")},
                                 {18, QStringLiteral("000001") + cnab::NumeroEmDigitos(registros, 6)}});
}

QString HeaderCaixa400()
{
    return LinhaDeTabela(RegistrosRetorno().Header400, {{ch4Agencia, QStringLiteral("1234")},
                                                        {ch4Codigo, QStringLiteral("123456")},
                                                        {ch4Nome, QStringLiteral("LOJA DE INFORMATICA LTDA")},
                                                        {ch4Banco, QStringLiteral("104")},
                                                        {ch4NomeBanco, QStringLiteral("C ECON FEDERAL")},
                                                        {ch4Data, QStringLiteral("160326")},
                                                        {ch4NumeroArquivo, QStringLiteral("42")},
                                                        {ch4Sequencia, QStringLiteral("1")}});
}

// Derives the document and order numbers as SegmentoTCaixa240 does, so one nosso número gives the
// same pair in both layouts. Dates shrink to six digits here: 300426 is 30/04/2026.
QString DetalheCaixa400(const QString &tipo, const QString &nossoNumero, const QString &ocorrencia,
                        const QString &motivo, std::initializer_list<TPosicao> posicoes)
{
    return LinhaDeTabela(RegistrosRetorno().Detalhe400,
                         {{cd4Tipo, tipo},
                          {cd4SeuNumero, QStringLiteral("PEDIDO-") + nossoNumero.right(4)},
                          {cd4Modalidade, QStringLiteral("14")},
                          {cd4NossoNumero, nossoNumero},
                          {cd4Motivo, motivo},
                          {cd4Ocorrencia, ocorrencia},
                          {cd4DataOcorrencia, QStringLiteral("160326")},
                          {cd4NumeroDocumento, QStringLiteral("NF") + nossoNumero.right(6)},
                          {cd4Vencimento, QStringLiteral("300426")},
                          {cd4Valor, QStringLiteral("15000")},
                          {cd4Despesa, QStringLiteral("250")},
                          {cd4Recebido, QStringLiteral("15000")},
                          {cd4DataCredito, QStringLiteral("170326")},
                          {cd4Sequencia, QStringLiteral("2")}},
                         posicoes);
}

// The sequence in the last six columns is fixed text, whatever the number of lines before it.
QString TrailerCaixa400()
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("9")}, {395, QStringLiteral("000009")}});
}

QByteArray RetornoCaixa400(int titulos)
{
    QStringList linhas{HeaderCaixa400()};
    // Composed once because the titles are identical; appending a QString shares its data instead
    // of copying it. The details therefore share nosso número 123 and sequence 2, and a test that
    // must tell titles apart has to compose its own.
    const QString detalhe = DetalheCaixa400(QStringLiteral("1"), QStringLiteral("123"), QStringLiteral("21"));
    for (int i = 0; i < titulos; ++i)
        linhas.append(detalhe);
    linhas.append(TrailerCaixa400());
    return ArquivoRetorno(linhas);
}

QByteArray RetornoCaixa240(int titulos)
{
    QStringList linhas{HeaderCaixa240(), LoteCaixa240()};
    const QString t = SegmentoTCaixa240(QStringLiteral("123"), QStringLiteral("06"), QStringLiteral("03"),
                                        QStringLiteral("01"));
    const QString u = SegmentoUCaixa240();
    for (int i = 0; i < titulos; ++i) {
        // Each T is followed directly by its U, since the two segments together describe one
        // title.
        linhas.append(t);
        linhas.append(u);
    }
    // The batch has two records besides the segments: for 3 titles, its header, 6 segments and
    // this trailer make 8.
    linhas.append(TrailerLoteCaixa240(2 + 2 * titulos));
    // The file adds its own header and trailer, so the same 3 titles make 10.
    linhas.append(TrailerArquivoCaixa240(4 + 2 * titulos));
    return ArquivoRetorno(linhas);
}

// The span is a view of the layout's tables, not a copy, so the caller owns nothing.
std::span<const cnab::TTabelaCNAB> TabelasCaixa()
{
    return radubancocaixa::Tabelas();
}

} // namespace teste
