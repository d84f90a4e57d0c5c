/*
 * Sets up a component for the SICOB layout and composes the return lines its reader takes in, from
 * single records to whole files of numbered titles. Records come from the layout's tables, and
 * trailers are placed by column. The two file builders compose a model line once, then stamp each
 * title's numbers over fixed columns of a copy, so those offsets must follow the tables if the
 * layout changes. Lines go in file order, headers first and trailers last, before ArquivoDeRetorno
 * turns them into bytes.
 */
#include "bancocaixasicob.h"

#include "radubancocaixasicob.h"

#include "platform/rtl/cp1252.h"

namespace teste {

using namespace radubancocaixasicob;

// Changes the component's own beneficiary through the reference. The agency, account and CNPJ
// appear again as literals in the header records, so both places have to be changed together.
void PrepararCaixaSicob(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobCaixaSicob);
    TRADuCedente &c = boleto.Cedente();
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.Convenio = QStringLiteral("123456");
    c.CodigoCedente = QStringLiteral("87000012345");
    c.setAgencia(QStringLiteral("1234"));
    c.AgenciaDigito = QStringLiteral("0");
    c.setConta(QStringLiteral("00012345"));
    c.ContaDigito = QStringLiteral("6");
}

std::span<const cnab::TTabelaCNAB> TabelasCaixaSicob()
{
    return Tabelas();
}

QString HeaderCaixaSicob400()
{
    // The beneficiary code goes in as its last seven digits: 87000012345 on the component is
    // 0012345 in this record.
    return LinhaDeTabela(RegistrosRetorno().Header400, {{sch4Agencia, "1234"},
                                                        {sch4AgenciaDigito, "0"},
                                                        {sch4Conta, "00012345"},
                                                        {sch4ContaDigito, "6"},
                                                        {sch4Nome, "LOJA DE INFORMATICA LTDA"},
                                                        {sch4Banco, "104"},
                                                        {sch4Data, "160326"},
                                                        {sch4NumeroArquivo, "15"},
                                                        {sch4CodigoCedente, "0012345"},
                                                        {sch4Sequencia, "1"}});
}

QString DetalheCaixaSicob400(const QString &tipo, const QString &nossoNumero, const QString &ocorrencia,
                             const QString &motivo, std::initializer_list<TPosicao> posicoes)
{
    // The blank put before nossoNumero fills the column ahead of it, so a ten-digit number falls
    // at 64-73. Without it the number would start one column early.
    QString d =
        LinhaDeTabela(RegistrosRetorno().Detalhe400, {{scd4Tipo, tipo},
                                                      {scd4SeuNumero, "SEU-1"},
                                                      {scd4NossoNumero, QLatin1Char(' ') + nossoNumero},
                                                      {scd4Motivo, motivo},
                                                      {scd4Carteira, "SR"},
                                                      {scd4Ocorrencia, ocorrencia},
                                                      {scd4DataOcorrencia, "160326"},
                                                      {scd4NumeroDocumento, "DOC-1"},
                                                      {scd4Vencimento, "300426"},
                                                      {scd4Valor, "12345"},
                                                      {scd4Credito, "170326"},
                                                      {scd4Despesa, "250"},
                                                      {scd4Recebido, "12345"},
                                                      {scd4DataCredito, "170326"},
                                                      {scd4Sequencia, "2"}});
    // Inicio counts from 1 and replace() from 0, hence the subtraction: {87, "05"} overwrites
    // indexes 86 and 87. As many characters are removed as are written, so the line keeps its
    // length while the text ends within column 400. Entries are applied in order, so where two
    // overlap the later one wins.
    for (const TPosicao &p : posicoes)
        d.replace(p.Inicio - 1, p.Texto.size(), p.Texto);
    return d;
}

// Sequence 000003 suits a return with one detail: header 1, detail 2, trailer 3.
// RetornoCaixaSicob400 composes its own trailer because its count varies.
QString TrailerCaixaSicob400()
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("9")}, {395, QStringLiteral("000003")}});
}

// The CNPJ is not given here but in the batch header, which uses sources from the same sch2 set.
QString HeaderArquivoCaixaSicob240()
{
    return LinhaDeTabela(RegistrosRetorno().HeaderArquivo240, {{sch2Banco, "104"},
                                                               {sch2Agencia, "01234"},
                                                               {sch2Conta, "00012345"},
                                                               {sch2ContaDigito, "6"},
                                                               {sch2Nome, "LOJA DE INFORMATICA LTDA"},
                                                               {sch2Data, "16032026"},
                                                               {sch2NumeroArquivo, "15"}});
}

QString HeaderLoteCaixaSicob240()
{
    return LinhaDeTabela(RegistrosRetorno().HeaderLote240, {{sch2Banco, "104"},
                                                            {sch2TipoInscricao, "2"},
                                                            {sch2CNPJCPF, "011222333000181"},
                                                            {sch2DataCredito, "17032026"}});
}

QString SegmentoTCaixaSicob240(const QString &nossoNumero, const QString &ocorrencia, const QString &motivo)
{
    return LinhaDeTabela(RegistrosRetorno().SegmentoT240, {{scs2Banco, "104"},
                                                           {scs2Sequencia, "1"},
                                                           {scs2Ocorrencia, ocorrencia},
                                                           {scs2NossoNumero, nossoNumero},
                                                           {scs2SeuNumero, "SEU-1"},
                                                           {scs2Vencimento, "30042026"},
                                                           {scs2Valor, "12345"},
                                                           {scs2NumeroDocumento, "DOC-1"},
                                                           {scs2Despesa, "250"},
                                                           {scs2Motivo, motivo}});
}

// Received 12445 is the 12345 of the segment T plus 100 of interest, in cents.
QString SegmentoUCaixaSicob240()
{
    return LinhaDeTabela(RegistrosRetorno().SegmentoU240, {{scs2Banco, "104"},
                                                           {scs2Sequencia, "2"},
                                                           {scs2Juros, "100"},
                                                           {scs2Recebido, "12445"},
                                                           {scs2DataOcorrencia, "16032026"},
                                                           {scs2DataCredito, "17032026"}});
}

// Returned in the order they close the file: 10400015 is bank 104, batch 0001, record type 5, and
// 10499999 is batch 9999, type 9. No record counts are written.
QStringList TrailersCaixaSicob240()
{
    return {LinhaDePosicoes(240, {{1, QStringLiteral("10400015")}}),
            LinhaDePosicoes(240, {{1, QStringLiteral("10499999")}})};
}

// Sequences run without gaps from the header's 1. Three titles take 2, 3 and 4, and the trailer
// takes 5, which is titulos + 2.
QByteArray RetornoCaixaSicob400(int titulos)
{
    QStringList linhas;
    linhas.reserve(titulos + 2);
    linhas << HeaderCaixaSicob400();
    const QString modelo = DetalheCaixaSicob400(QStringLiteral("1"), QStringLiteral("8200000000"),
                                                QStringLiteral("21"), QStringLiteral("  "));
    for (int i = 0; i < titulos; ++i) {
        // A copy is edited so that the model stays unchanged for the next title.
        QString d = modelo;
        const QString n = QString::number(i + 1);
        // Indexes 65-72 are the last eight digits of the nosso número, so the leading 82 stays:
        // title 1 becomes 8200000001.
        d.replace(65, 8, n.rightJustified(8, QLatin1Char('0')));                       // nosso número
        // The padding to the full ten columns wipes out the model's DOC-1 and keeps the later
        // columns in place.
        d.replace(116, 10, n.leftJustified(10));                                       // documento
        // Justifying pads but does not cut, so the line keeps 400 columns while the number has at
        // most six digits.
        d.replace(394, 6, QString::number(i + 2).rightJustified(6, QLatin1Char('0'))); // sequência
        linhas << d;
    }
    linhas << LinhaDePosicoes(400, {{1, QStringLiteral("9")},
                                    {395, QString::number(titulos + 2).rightJustified(6, QLatin1Char('0'))}});
    return ArquivoDeRetorno(linhas);
}

// A file of 2 * titulos + 4 lines: two headers, a T and U pair for each title, two trailers. With
// zero titles just the headers and trailers remain.
QByteArray RetornoCaixaSicob240(int titulos)
{
    QStringList linhas;
    linhas.reserve(2 * titulos + 4);
    linhas << HeaderArquivoCaixaSicob240() << HeaderLoteCaixaSicob240();
    const QString t =
        SegmentoTCaixaSicob240(QStringLiteral("8200000000"), QStringLiteral("06"), QStringLiteral("00"));
    const QString u = SegmentoUCaixaSicob240();
    for (int i = 0; i < titulos; ++i) {
        const QString n = QString::number(i + 1);
        QString dt = t;
        // Segments are numbered across the batch at 9-13, T odd and U even: title 1 has 1 and 2,
        // title 2 has 3 and 4. Five columns hold up to 49999 titles, whose last U is 99998.
        dt.replace(8, 5, QString::number(2 * i + 1).rightJustified(5, QLatin1Char('0')));
        dt.replace(48, 8, n.rightJustified(8, QLatin1Char('0')));
        dt.replace(105, 25, n.leftJustified(25));
        // The U carries nothing that identifies the title, so its sequence is the one thing to
        // change; it belongs to the T just before it.
        QString du = u;
        du.replace(8, 5, QString::number(2 * i + 2).rightJustified(5, QLatin1Char('0')));
        linhas << dt << du;
    }
    // Appending a list adds both of its lines, batch trailer first.
    linhas << TrailersCaixaSicob240();
    return ArquivoDeRetorno(linhas);
}

} // namespace teste
