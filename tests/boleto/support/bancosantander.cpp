/*
 * Puts a component into the Santander layout with a fixed beneficiary and composes CNAB 400 and
 * CNAB 240 return lines for it. Each header, detail or segment takes its reader table by name from
 * Tabela and fills it with values keyed by source, while record starts and other constant parts
 * are given by column. The CNAB 400 detail also lets the caller replace or add sources, which the
 * bulk return uses to number its records. Lines are joined by the caller in file order and
 * converted by ArquivoRetornoSantander; nothing is kept between calls.
 */
#include "bancosantander.h"

#include "platform/rtl/cp1252.h"

namespace teste {

using namespace radubancosantander;

// BancoDoLayout prepares a new component with this function and compares the resulting kind of
// collection, so the kind must be set here. The return lines repeat these codes in other widths,
// for example 1234567 as 001234567 in both headers, and have to be changed together with them.
void PrepararSantander(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobSantander);
    TRADuCedente &c = boleto.Cedente();
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.CodigoCedente = QStringLiteral("1234567");
    c.CodigoTransmissao = QStringLiteral("123456789012345");
    c.Modalidade = QStringLiteral("101");
    c.setAgencia(QStringLiteral("0001"));
    c.AgenciaDigito = QStringLiteral("2");
    c.setConta(QStringLiteral("12345678"));
    c.ContaDigito = QStringLiteral("9");
    c.Cidade = QStringLiteral("Campinas");
    c.CEP = QStringLiteral("13010-000");
}

// The record start and the sequence 000001 are given by column in the last argument; the other
// values go by source and land where the reader's table puts them.
QString HeaderSantander400(const QString &banco)
{
    return LinhaDeTabela(Tabela("header de retorno 400 do Santander"),
                         {{hr4Nome, QStringLiteral("LOJA DE INFORMATICA LTDA")},
                          {hr4Banco, banco},
                          {hr4Data, QStringLiteral("160326")},
                          {hr4Codigo, QStringLiteral("001234567")},
                          {hr4Numero, QStringLiteral("42")}},
                         {{1, QStringLiteral("02RETORNO01COBRANCA")}, {395, QStringLiteral("000001")}});
}

// Starts from a complete set of default values, lets `valores` override it, then builds the
// record. The account 12345678-9 is spread over three sources: 01234567 holds a zero and the first
// seven digits, 8 is the last digit and 9 the check digit. The nosso número also forms the other
// two identifiers, so 0000001 gives NF-0000001 and DOC0000001, and titles with different numbers
// differ in all three.
QString DetalheSantander400(const QString &nossoNumero, const QString &ocorrencia,
                            std::initializer_list<std::pair<int, QString>> valores)
{
    QList<std::pair<int, QString>> v{{dr4Tipo, QStringLiteral("1")},
                                     {dr4TipoInscricao, QStringLiteral("02")},
                                     {dr4CNPJCPF, QStringLiteral("11222333000181")},
                                     {dr4Agencia, QStringLiteral("0001")},
                                     {dr4Conta, QStringLiteral("01234567")},
                                     {dr4SeuNumero, QStringLiteral("NF-") + nossoNumero},
                                     {dr4NossoNumero, nossoNumero},
                                     {dr4Carteira, QStringLiteral("5")},
                                     {dr4Ocorrencia, ocorrencia},
                                     {dr4DataOcorrencia, QStringLiteral("160326")},
                                     {dr4NumeroDocumento, QStringLiteral("DOC") + nossoNumero},
                                     {dr4QuantidadeMotivos, QStringLiteral("00")},
                                     {dr4Vencimento, QStringLiteral("300426")},
                                     {dr4Valor, QStringLiteral("12345")},
                                     {dr4Especie, QStringLiteral("01")},
                                     {dr4Despesa, QStringLiteral("250")},
                                     {dr4Recebido, QStringLiteral("12555")},
                                     {dr4Aceite, QStringLiteral("N")},
                                     {dr4DataCredito, QStringLiteral("170326")},
                                     {dr4NomeSacado, QStringLiteral("JOSE DA SILVA")},
                                     {dr4UltimoDigitoConta, QStringLiteral("8")},
                                     {dr4ContaDigito, QStringLiteral("9")},
                                     {dr4Sequencia, QStringLiteral("2")}};
    // A source already in the list has its text replaced, and a new one is appended. With
    // {dr4Sequencia, "3"} the default 2 becomes 3 and the rest stays; if `valores` names a source
    // twice, the later text wins.
    for (const auto &p : valores) {
        bool trocou = false;
        for (auto &atual : v)
            if (atual.first == p.first) {
                atual.second = p.second;
                trocou = true;
            }
        if (!trocou)
            v.append(p);
    }
    const std::span<const TCampoCNAB> tabela = Tabela("detalhe de retorno 400 do Santander");
    // MontarRegistro takes the texts indexed by source, so the pairs are spread into a vector with
    // one place per source; places without a value stay empty strings. The index is not checked,
    // so each source passed in must lie from 0 to dr4Fontes - 1.
    std::vector<QString> fontes(static_cast<size_t>(dr4Fontes));
    for (const auto &[fonte, texto] : v)
        fontes[static_cast<size_t>(fonte)] = texto;
    return cnab::MontarRegistro(tabela, fontes);
}

// The sequence 000009 is constant and does not follow the number of details placed before it.
QString TrailerSantander400()
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("9201033")}, {395, QStringLiteral("000009")}});
}

// The last argument fills columns 4-8 with zeros, the batch and record type of a file header, and
// puts 2 at column 143, the CNAB 240 mark of a return file.
QString HeaderSantander240(const QString &banco)
{
    return LinhaDeTabela(Tabela("header de retorno 240 do Santander"),
                         {{hr2Banco, banco},
                          {hr2TipoInscricao, QStringLiteral("2")},
                          {hr2CNPJCPF, QStringLiteral("11222333000181")},
                          {hr2Agencia, QStringLiteral("0001")},
                          {hr2AgenciaDigito, QStringLiteral("2")},
                          {hr2Conta, QStringLiteral("012345678")},
                          {hr2ContaDigito, QStringLiteral("9")},
                          {hr2Codigo, QStringLiteral("001234567")},
                          {hr2Nome, QStringLiteral("LOJA DE INFORMATICA LTDA")},
                          {hr2Data, QStringLiteral("16032026")},
                          {hr2Numero, QStringLiteral("42")}},
                         {{4, QStringLiteral("00000")}, {143, QStringLiteral("2")}});
}

namespace {

// Builds the 14 columns that open each detail segment: bank 033, batch 0001, record type 3, the
// sequence at 9-13 and the segment letter at 14. Sequence 7 with T gives 0330001300007T. The
// sequence must fit five digits, since padding does not cut a longer number.
QString inicio240Santander(int sequencia, QChar segmento)
{
    return QStringLiteral("03300013") + QString::number(sequencia).rightJustified(5, QLatin1Char('0')) +
           segmento;
}

} // namespace

// The document and the company's number use the last six of the first twelve characters of the
// nosso número, leaving out the thirteenth: 0000001234561 gives DOC123456 and NF-123456. The
// segment letter is passed both by source and in the record start, and the two must agree.
QString SegmentoTSantander240(int sequencia, const QString &nossoNumero, const QString &movimento,
                              const QString &motivos)
{
    return LinhaDeTabela(Tabela("segmento T de retorno 240 do Santander"),
                         {{tr2Segmento, QStringLiteral("T")},
                          {tr2Movimento, movimento},
                          {tr2NossoNumero, nossoNumero},
                          {tr2Carteira, QStringLiteral("5")},
                          {tr2NumeroDocumento, QStringLiteral("DOC") + nossoNumero.left(12).right(6)},
                          {tr2Vencimento, QStringLiteral("30042026")},
                          {tr2Valor, QStringLiteral("12345")},
                          {tr2SeuNumero, QStringLiteral("NF-") + nossoNumero.left(12).right(6)},
                          {tr2Pessoa, QStringLiteral("1")},
                          {tr2Documento, QStringLiteral("000012345678909")},
                          {tr2NomeSacado, QStringLiteral("JOSE DA SILVA")},
                          {tr2Despesa, QStringLiteral("250")},
                          {tr2Motivos, motivos}},
                         {{1, inicio240Santander(sequencia, QLatin1Char('T'))}});
}

// The paid and received 12555 are the 12345 of segment T plus 210 of interest. The title's number
// is not repeated here, so the U must come right after its T, with the next sequence.
QString SegmentoUSantander240(int sequencia)
{
    return LinhaDeTabela(Tabela("segmento U de retorno 240 do Santander"),
                         {{ur2Segmento, QStringLiteral("U")},
                          {ur2Juros, QStringLiteral("210")},
                          {ur2Pago, QStringLiteral("12555")},
                          {ur2Recebido, QStringLiteral("12555")},
                          {ur2DataOcorrencia, QStringLiteral("16032026")},
                          {ur2DataCredito, QStringLiteral("17032026")}},
                         {{1, inicio240Santander(sequencia, QLatin1Char('U'))}});
}

QString SegmentoYSantander240(int sequencia, const QString &identificacao, const QString &url,
                              const QString &txId)
{
    return LinhaDeTabela(Tabela("segmento Y de retorno 240 do Santander"),
                         {{yr2Segmento, QStringLiteral("Y")},
                          {yr2Identificacao, identificacao},
                          {yr2Url, url},
                          {yr2TxId, txId}},
                         {{1, inicio240Santander(sequencia, QLatin1Char('Y'))}});
}

QString TrailerSantander240()
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("03399999")}});
}

// Passes the lines on unchanged and numbers nothing, so they must arrive with their sequences in
// place.
QByteArray ArquivoRetornoSantander(const QStringList &linhas)
{
    return ArquivoDeRetorno(linhas);
}

// Composes each detail anew from the table. Title i gets the number i + 1 in seven digits and the
// sequence i + 2, because the header is record 1: with 3 titles the numbers run from 0000001 to
// 0000003 and the sequences from 2 to 4.
QByteArray RetornoSantander400(int titulos)
{
    QStringList linhas{HeaderSantander400()};
    linhas.reserve(titulos + 2);
    for (int i = 0; i < titulos; ++i)
        linhas << DetalheSantander400(QString::number(i + 1).rightJustified(7, QLatin1Char('0')),
                                      QStringLiteral("06"), {{dr4Sequencia, QString::number(i + 2)}});
    linhas << TrailerSantander400();
    return ArquivoRetornoSantander(linhas);
}

std::span<const cnab::TTabelaCNAB> TabelasSantander()
{
    return radubancosantander::Tabelas();
}

} // namespace teste
