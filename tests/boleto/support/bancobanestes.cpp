/*
 * Builds the Banestes test data: the component set up with the standard beneficiary, single return
 * lines in the 400 and 240 layouts, and whole returns of any number of titles. Single lines are
 * filled by source through the tables that RegistrosRetorno gives, while trailers are written by
 * column. The bulk builders make one model line through the table, then copy it per title and
 * overwrite the few columns that differ. Those columns are plain offsets, so they must be kept in
 * step with the tables by hand.
 */
#include "bancobanestes.h"

#include "radubancobanestes.h"

#include "platform/rtl/cp1252.h"

namespace teste {

using namespace radubancobanestes;

void PrepararBanestes(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobBanestes);
    TRADuCedente &c = boleto.Cedente();
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.setAgencia(QStringLiteral("123"));
    // The digits and the modality are emptied rather than left alone, so a component that was set
    // up earlier for another bank keeps none of its values in these fields.
    c.AgenciaDigito.clear();
    c.setConta(QStringLiteral("00123456789"));
    c.ContaDigito.clear();
    c.Modalidade.clear();
}

std::span<const cnab::TTabelaCNAB> TabelasBanestes()
{
    return Tabelas();
}

// The default account is the one PrepararBanestes sets; passing another gives a header for a
// different account. The 240 file header writes the same account with 12 digits.
QString HeaderBanestes400(const QString &conta)
{
    return LinhaDeTabela(RegistrosRetorno().Header400, {{bnh4Conta, conta},
                                                        {bnh4Nome, "LOJA DE INFORMATICA LTDA"},
                                                        {bnh4Banco, "021"},
                                                        {bnh4Data, "160326"}});
}

// Amounts are in cents, and the interest of 100 stands for 1,00. The sequence is fixed at 2, the
// place of a first detail right after the header, so a file with more details must renumber them
// as RetornoBanestes400 does.
QString DetalheBanestes400(const QString &nossoNumero, const QString &ocorrencia, const QString &motivos,
                           const QString &especie)
{
    return LinhaDeTabela(RegistrosRetorno().Detalhe400, {{bnd4Tipo, "1"},
                                                         {bnd4TipoInscricao, "02"},
                                                         {bnd4Inscricao, "11222333000181"},
                                                         {bnd4SeuNumero, "SEU-1"},
                                                         {bnd4NossoNumero, nossoNumero},
                                                         {bnd4CodigoLiquidacao, "AB"},
                                                         {bnd4Carteira, "1"},
                                                         {bnd4Ocorrencia, ocorrencia},
                                                         {bnd4DataOcorrencia, "160326"},
                                                         {bnd4NumeroDocumento, "DOC-1"},
                                                         {bnd4Vencimento, "300426"},
                                                         {bnd4Valor, "12345"},
                                                         {bnd4Especie, especie},
                                                         {bnd4Despesa, "250"},
                                                         {bnd4Pago, "10000"},
                                                         {bnd4Juros, "100"},
                                                         {bnd4Motivos, motivos},
                                                         {bnd4Sequencia, "2"}});
}

// The 000003 fits a file of header, one detail and trailer. For other sizes the trailer has to be
// composed with its own number.
QString TrailerBanestes400()
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("9")}, {395, QStringLiteral("000003")}});
}

QString HeaderArquivoBanestes240()
{
    return LinhaDeTabela(RegistrosRetorno().HeaderArquivo240, {{bnh2Banco, "021"},
                                                               {bnh2TipoInscricao, "2"},
                                                               {bnh2Inscricao, "11222333000181"},
                                                               {bnh2Conta, "000123456789"},
                                                               {bnh2Nome, "LOJA DE INFORMATICA LTDA"},
                                                               {bnh2Data, "16032026"}});
}

QString HeaderLoteBanestes240(const QString &operacao)
{
    return LinhaDeTabela(RegistrosRetorno().HeaderLote240, {{bnl2Banco, "021"}, {bnl2Operacao, operacao}});
}

// The number is fixed at 1 and the matching U at 2, which suits a batch with a single title.
// RetornoBanestes240 overwrites both for larger ones.
QString SegmentoTBanestes240(const QString &nossoNumero, const QString &ocorrencia, const QString &motivos,
                             const QString &especie)
{
    return LinhaDeTabela(RegistrosRetorno().SegmentoT240, {{bnt2Banco, "021"},
                                                           {bnt2Sequencia, "1"},
                                                           {bnt2Ocorrencia, ocorrencia},
                                                           {bnt2NossoNumero, nossoNumero},
                                                           {bnt2Carteira, "1"},
                                                           {bnt2NumeroDocumento, "DOC-1"},
                                                           {bnt2Vencimento, "30042026"},
                                                           {bnt2Valor, "12345"},
                                                           {bnt2SeuNumero, "SEU-1"},
                                                           {bnt2TipoInscricao, "1"},
                                                           {bnt2Inscricao, "000012345678909"},
                                                           {bnt2Nome, "JOSE DA SILVA"},
                                                           {bnt2Despesa, "250"},
                                                           {bnt2Motivos, motivos},
                                                           {bnt2Especie, especie}});
}

// The amounts follow from the segment T: 12345 of value plus 100 of interest gives the 12445 paid,
// and taking off the fee of 250 leaves the 12195 received. A change to either segment's figures
// should keep these sums.
QString SegmentoUBanestes240(const QString &dataOcorrencia)
{
    return LinhaDeTabela(RegistrosRetorno().SegmentoU240, {{bnu2Banco, "021"},
                                                           {bnu2Sequencia, "2"},
                                                           {bnu2Juros, "100"},
                                                           {bnu2Desconto, "0"},
                                                           {bnu2Abatimento, "0"},
                                                           {bnu2IOF, "0"},
                                                           {bnu2Pago, "12445"},
                                                           {bnu2Recebido, "12195"},
                                                           {bnu2OutrasDespesas, "0"},
                                                           {bnu2OutrosCreditos, "0"},
                                                           {bnu2DataOcorrencia, dataOcorrencia}});
}

// The batch trailer comes first and the file trailer second; the list can be appended as it is to
// close a file with one batch.
QStringList TrailersBanestes240()
{
    return {LinhaDePosicoes(240, {{1, QStringLiteral("02100015")}}),
            LinhaDePosicoes(240, {{1, QStringLiteral("02199999")}})};
}

QByteArray RetornoBanestes400(int titulos)
{
    QStringList linhas;
    linhas.reserve(titulos + 2);
    linhas << HeaderBanestes400();
    // The table is applied once, outside the loop, and each title only patches a copy. Changing
    // the copy leaves the model intact, since QString detaches on writing.
    const QString modelo = DetalheBanestes400(QStringLiteral("00000001"), QStringLiteral("06"));
    for (int i = 0; i < titulos; ++i) {
        QString d = modelo;
        const QString n = QString::number(i + 1);
        // Offsets count from 0, so 62 is column 63, the start of the nosso número at 63-70. Each
        // replacement must be exactly as wide as what it removes, or every later column shifts.
        // Padding does not shorten, so the six-digit record number at 395-400 is the first to run
        // out, at 999997 titles counting the trailer.
        d.replace(62, 8, n.rightJustified(8, QLatin1Char('0')));                       // nosso número
        d.replace(116, 10, n.leftJustified(10));                                       // documento
        d.replace(394, 6, QString::number(i + 2).rightJustified(6, QLatin1Char('0'))); // sequência
        linhas << d;
    }
    // The trailer is numbered after the header and all details: 3 titles give 000005.
    linhas << LinhaDePosicoes(400, {{1, QStringLiteral("9")},
                                    {395, QString::number(titulos + 2).rightJustified(6, QLatin1Char('0'))}});
    return ArquivoDeRetorno(linhas);
}

QByteArray RetornoBanestes240(int titulos)
{
    QStringList linhas;
    linhas.reserve(2 * titulos + 4);
    // The two headers here and the two trailers at the end are the 4 lines reserved beyond the T
    // and U pairs.
    linhas << HeaderArquivoBanestes240() << HeaderLoteBanestes240();
    const QString t = SegmentoTBanestes240(QStringLiteral("00000001"), QStringLiteral("06"));
    const QString u = SegmentoUBanestes240();
    for (int i = 0; i < titulos; ++i) {
        const QString n = QString::number(i + 1);
        QString dt = t;
        // Number at columns 9-13: the first title gets 00001 for T and 00002 for U, the second
        // 00003 and 00004. Five digits are enough for 49999 titles.
        dt.replace(8, 5, QString::number(2 * i + 1).rightJustified(5, QLatin1Char('0')));
        // Columns 38-45 take the nosso número, padded with zeros on the left, and 106-130 the
        // title's own number, padded with spaces on the right. The document number stays DOC-1 for
        // all titles, so only these fields tell them apart.
        dt.replace(37, 8, n.rightJustified(8, QLatin1Char('0')));
        dt.replace(105, 25, n.leftJustified(25));
        QString du = u;
        du.replace(8, 5, QString::number(2 * i + 2).rightJustified(5, QLatin1Char('0')));
        linhas << dt << du;
    }
    linhas << TrailersBanestes240();
    return ArquivoDeRetorno(linhas);
}

} // namespace teste
