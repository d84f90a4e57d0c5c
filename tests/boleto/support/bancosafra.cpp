/*
 * Puts a component into the Safra layout with a fixed beneficiary and composes return lines that
 * describe the same beneficiary. Most lines are built by handing values keyed by source to
 * LinhaDeTabela with one of the layout's reader tables, so their columns follow the table; the
 * trailers are written by column instead. Callers join header, details and trailers in file order,
 * and the two bulk functions do the same for a given number of titles before ArquivoDeRetorno
 * turns the list into bytes. No state is shared, but the beneficiary's data is repeated as
 * literals in several functions and has to agree.
 */
#include "bancosafra.h"

#include "radubancosafra.h"

#include "platform/rtl/cp1252.h"

namespace teste {

using namespace radubancosafra;

// The kind of collection has to be set here, because BancoDoLayout runs this on a new component
// and reads the kind back to find the bank's row. Agency 1234 and account 56789 are given bare,
// while the return lines repeat them zero-filled (01234 and 00056789 in CNAB 400, 000000056789 in
// the CNAB 240 header), so a change here must be carried to those literals.
void PrepararSafra(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobBancoSafra);
    TRADuCedente &c = boleto.Cedente();
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.CodigoCedente = QStringLiteral("12345");
    c.Convenio = QStringLiteral("12345");
    c.setAgencia(QStringLiteral("1234"));
    c.AgenciaDigito = QStringLiteral("4");
    c.setConta(QStringLiteral("56789"));
    c.ContaDigito = QStringLiteral("0");
}

std::span<const cnab::TTabelaCNAB> TabelasSafra()
{
    return Tabelas();
}

QString HeaderSafra400(const QString &codigo, const QString &banco)
{
    return LinhaDeTabela(RegistrosRetorno().Header400, {{sfh4Banco, banco},
                                                        {sfh4Codigo, codigo},
                                                        {sfh4Nome, "LOJA DE INFORMATICA LTDA"},
                                                        {sfh4Data, "160326"},
                                                        {sfh4Numero, "15"}});
}

// Amounts are digits in cents: 12345 is 123,45 and the charge 250 is 2,50. The sequence is fixed
// at 2, the place right after the header, and SEU-1 and DOC-1 are fixed too, so several details in
// one file are told apart only by the arguments unless the caller overwrites columns, as
// RetornoSafra400 does.
QString DetalheSafra400(const QString &nossoNumero, const QString &ocorrencia, const QString &motivo)
{
    return LinhaDeTabela(RegistrosRetorno().Detalhe400, {{sfd4Tipo, "1"},
                                                         {sfd4TipoInscricao, "02"},
                                                         {sfd4CNPJCPF, "11222333000181"},
                                                         {sfd4Agencia, "01234"},
                                                         {sfd4Conta, "00056789"},
                                                         {sfd4ContaDigito, "0"},
                                                         {sfd4SeuNumero, "SEU-1"},
                                                         {sfd4NossoNumero, nossoNumero},
                                                         {sfd4Motivo, motivo},
                                                         {sfd4Carteira, "1"},
                                                         {sfd4Ocorrencia, ocorrencia},
                                                         {sfd4DataOcorrencia, "160326"},
                                                         {sfd4NumeroDocumento, "DOC-1"},
                                                         {sfd4Vencimento, "300426"},
                                                         {sfd4Valor, "12345"},
                                                         {sfd4Especie, "01"},
                                                         {sfd4Despesa, "250"},
                                                         {sfd4Recebido, "12345"},
                                                         {sfd4Juros, "100"},
                                                         {sfd4DataCredito, "170326"},
                                                         {sfd4Sequencia, "2"}});
}

// Sequence 000003 suits a file of header, one detail and trailer; RetornoSafra400 composes its own
// trailer because its count varies.
QString TrailerSafra400()
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("9")}, {395, QStringLiteral("000003")}});
}

// Dates take eight digits in CNAB 240 (16032026), against six in the CNAB 400 lines (160326).
QString HeaderSafra240(const QString &convenio)
{
    return LinhaDeTabela(RegistrosRetorno().HeaderArquivo240, {{sfh2Banco, "422"},
                                                               {sfh2TipoInscricao, "2"},
                                                               {sfh2CNPJCPF, "11222333000181"},
                                                               {sfh2Convenio, convenio},
                                                               {sfh2Agencia, "01234"},
                                                               {sfh2AgenciaDigito, "4"},
                                                               {sfh2Conta, "000000056789"},
                                                               {sfh2ContaDigito, "0"},
                                                               {sfh2Nome, "LOJA DE INFORMATICA LTDA"},
                                                               {sfh2Data, "16032026"},
                                                               {sfh2Numero, "15"}});
}

QString SegmentoTSafra240(const QString &nossoNumero, const QString &ocorrencia, const QString &motivos)
{
    return LinhaDeTabela(RegistrosRetorno().SegmentoT240, {{sfs2Banco, "422"},
                                                           {sfs2Sequencia, "1"},
                                                           {sfs2Ocorrencia, ocorrencia},
                                                           {sfs2NossoNumero, nossoNumero},
                                                           {sfs2Carteira, "1"},
                                                           {sfs2NumeroDocumento, "DOC-1"},
                                                           {sfs2Vencimento, "30042026"},
                                                           {sfs2Valor, "000000000012345"},
                                                           {sfs2SeuNumero, "SEU-1"},
                                                           {sfs2Despesa, "250"},
                                                           {sfs2Motivos, motivos}});
}

// Carries no nosso número, so it has to follow the segment T of its title. The paid 12445 is the
// title's 12345 plus 100 of interest, while the received 12345 leaves the interest out. The credit
// date is all zeros here, unlike the CNAB 400 detail, which has 17/03/26.
QString SegmentoUSafra240()
{
    return LinhaDeTabela(RegistrosRetorno().SegmentoU240, {{sfs2Banco, "422"},
                                                           {sfs2Sequencia, "2"},
                                                           {sfs2Juros, "100"},
                                                           {sfs2Desconto, "0"},
                                                           {sfs2Abatimento, "0"},
                                                           {sfs2IOF, "0"},
                                                           {sfs2Pago, "12445"},
                                                           {sfs2Recebido, "12345"},
                                                           {sfs2OutrasDespesas, "0"},
                                                           {sfs2OutrosCreditos, "0"},
                                                           {sfs2DataOcorrencia, "16032026"},
                                                           {sfs2DataCredito, "00000000"}});
}

// The batch trailer (batch 0001, record type 5) comes before the file trailer (batch 9999, type
// 9), the order in which they close a CNAB 240 file. Only the first eight columns are given, so no
// record counts or totals are stated.
QStringList TrailersSafra240()
{
    return {LinhaDePosicoes(240, {{1, QStringLiteral("42200015")}}),
            LinhaDePosicoes(240, {{1, QStringLiteral("42299999")}})};
}

QByteArray RetornoSafra400(int titulos)
{
    QStringList linhas;
    linhas.reserve(titulos + 2);
    linhas << HeaderSafra400();
    // The detail is composed from the table once; each title then copies it and overwrites its own
    // columns, which spares a table composition per title. The replacements must be as long as
    // what they replace, or the columns after them would shift.
    const QString modelo = DetalheSafra400(QStringLiteral("000000001"), QStringLiteral("06"));
    for (int i = 0; i < titulos; ++i) {
        QString d = modelo;
        const QString n = QString::number(i + 1);
        // Indexes count from 0 and columns from 1, so 62 is column 63. For the first title this
        // writes 000000001 at 63-71, then 1 padded with blanks at 117-126 and 000002 at 395-400,
        // since the header is record 1.
        d.replace(62, 9, n.rightJustified(9, QLatin1Char('0')));                       // nosso número
        d.replace(116, 10, n.leftJustified(10));                                       // documento
        d.replace(394, 6, QString::number(i + 2).rightJustified(6, QLatin1Char('0'))); // sequência
        linhas << d;
    }
    // The trailer's number follows the last detail: 3 titles take 2 to 4 and the trailer 000005,
    // and with no titles it is 000002. Six digits cover up to 999997 titles.
    linhas << LinhaDePosicoes(400, {{1, QStringLiteral("9")},
                                    {395, QString::number(titulos + 2).rightJustified(6, QLatin1Char('0'))}});
    return ArquivoDeRetorno(linhas);
}

QByteArray RetornoSafra240(int titulos)
{
    QStringList linhas;
    // Two segments per title, plus the file header and the two trailers.
    linhas.reserve(2 * titulos + 3);
    linhas << HeaderSafra240();
    const QString t = SegmentoTSafra240(QStringLiteral("000000001"), QStringLiteral("06"));
    const QString u = SegmentoUSafra240();
    for (int i = 0; i < titulos; ++i) {
        const QString n = QString::number(i + 1);
        QString dt = t;
        // Segments are numbered through the batch at columns 9-13: the first title takes 00001 and
        // 00002, the second 00003 and 00004. Five digits cover up to 49999 titles.
        dt.replace(8, 5, QString::number(2 * i + 1).rightJustified(5, QLatin1Char('0')));
        // Only the T gets the title's number, at 38-46 and again as the company's own number at
        // 106-130; the U that follows needs nothing but its sequence.
        dt.replace(37, 9, n.rightJustified(9, QLatin1Char('0')));
        dt.replace(105, 25, n.leftJustified(25));
        QString du = u;
        du.replace(8, 5, QString::number(2 * i + 2).rightJustified(5, QLatin1Char('0')));
        linhas << dt << du;
    }
    linhas << TrailersSafra240();
    return ArquivoDeRetorno(linhas);
}

} // namespace teste
