/*
 * Prepares a component for bank 085 and composes its return records and files in both CNAB
 * layouts. Most records pass through linhaCecred, which merges a test's values into the defaults
 * by source and has the reader's own table lay them out, so a test states just what differs.
 * Trailers and the batch header are fixed text placed by column. Sequence numbers and line order
 * are up to the caller, and the two file builders at the end show the order needed.
 */
#include "bancocecred.h"

#include "platform/rtl/cp1252.h"

#include <vector>

namespace teste {

using namespace radubancocecred;

namespace {

// The table's record with the default values, `valores` replacing or adding
// sources.
QString linhaCecred(const char *tabela, QList<std::pair<int, QString>> padrao,
                    std::initializer_list<std::pair<int, QString>> valores, int fontes)
{
    // Overrides are merged into padrao, which is a copy by value, so the caller's defaults are
    // untouched. A source already present gets the new text: {dr4Sequencia, "3"} turns the
    // detail's 2 into 3. If a test gives one source twice, the later text wins.
    for (const auto &p : valores) {
        bool trocou = false;
        for (auto &atual : padrao)
            if (atual.first == p.first) {
                atual.second = p.second;
                trocou = true;
            }
        // A source without a default is added, which lets a test fill fields that the builder
        // leaves empty.
        if (!trocou)
            padrao.append(p);
    }
    // The vector is indexed by source, so `fontes` must be the source count of the same table and
    // each source must lie from 0 to fontes - 1; the writes below are not range checked. Sources
    // given no text stay as null strings.
    std::vector<QString> v(static_cast<size_t>(fontes));
    for (const auto &[fonte, texto] : padrao)
        v[static_cast<size_t>(fonte)] = texto;
    // The table is picked by its name, so the literals passed by the builders must match the names
    // in the reader's tables exactly.
    return cnab::MontarRegistro(Tabela(tabela), v);
}

} // namespace

// The headers repeat this agency, account and name with the zeros their fields need: account
// 1234567 is 01234567 in the 400 header and 00001234567 in the 240 one. Change them together.
void PrepararCecred(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobBancoCECRED);
    TRADuCedente &c = boleto.Cedente();
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.Convenio = QStringLiteral("123456");
    c.CodigoCedente = QStringLiteral("123456");
    c.setAgencia(QStringLiteral("0101"));
    c.AgenciaDigito = QStringLiteral("5");
    c.setConta(QStringLiteral("1234567"));
    c.ContaDigito = QStringLiteral("8");
    c.Cidade = QStringLiteral("Blumenau");
    c.CEP = QStringLiteral("89010-000");
}

// `banco` is one of the defaults, so an hr4Banco entry in `valores` takes precedence over it.
QString HeaderCecred400(const QString &banco, std::initializer_list<std::pair<int, QString>> valores)
{
    return linhaCecred("header de retorno 400 do AILOS",
                       {{hr4Identificacao, QStringLiteral("02RETORNO01COBRANCA")},
                        {hr4Agencia, QStringLiteral("0101")},
                        {hr4AgenciaDigito, QStringLiteral("5")},
                        {hr4Conta, QStringLiteral("01234567")},
                        {hr4ContaDigito, QStringLiteral("8")},
                        {hr4Codigo, QStringLiteral("000042")},
                        {hr4Nome, QStringLiteral("LOJA DE INFORMATICA LTDA")},
                        {hr4Banco, banco},
                        {hr4Data, QStringLiteral("160326")},
                        {hr4Sequencia, QStringLiteral("1")}},
                       valores, hr4Fontes);
}

// The amounts agree in cents: 12345 for the title plus 210 of interest is the 12555 received. A
// test that overrides one of them should adjust the others if it needs them to add up.
QString DetalheCecred400(const QString &nossoNumero, const QString &ocorrencia, const QString &motivo,
                         std::initializer_list<std::pair<int, QString>> valores)
{
    return linhaCecred("detalhe de retorno 400 do AILOS",
                       {{dr4Tipo, QStringLiteral("7")},
                        {dr4SeuNumero, QStringLiteral("NF-") + nossoNumero.right(6)},
                        {dr4NossoNumero, nossoNumero},
                        {dr4Motivo, motivo},
                        {dr4Carteira, QStringLiteral("01")},
                        {dr4Ocorrencia, ocorrencia},
                        {dr4DataOcorrencia, QStringLiteral("160326")},
                        {dr4NumeroDocumento, QStringLiteral("DOC") + nossoNumero.right(6)},
                        {dr4Vencimento, QStringLiteral("300426")},
                        {dr4Valor, QStringLiteral("12345")},
                        {dr4DataCredito, QStringLiteral("170326")},
                        {dr4Despesa, QStringLiteral("250")},
                        {dr4Recebido, QStringLiteral("12555")},
                        {dr4Juros, QStringLiteral("210")},
                        {dr4Sequencia, QStringLiteral("2")}},
                       valores, dr4Fontes);
}

// Bank 085 is at 5-7 and the sequence 000009 at 395-400. Both are fixed, so neither follows the
// header's `banco` or the number of details.
QString TrailerCecred400()
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("9201085")}, {395, QStringLiteral("000009")}});
}

QString HeaderCecred240(const QString &banco, std::initializer_list<std::pair<int, QString>> valores)
{
    // The composed line is kept in a variable because some columns are still to be written over
    // it.
    QString linha = linhaCecred("header de arquivo de retorno 240 do AILOS",
                                {{hr2Banco, banco},
                                 {hr2TipoInscricao, QStringLiteral("2")},
                                 {hr2CNPJCPF, QStringLiteral("11222333000181")},
                                 {hr2Convenio, QStringLiteral("123456")},
                                 {hr2Agencia, QStringLiteral("00101")},
                                 {hr2Conta, QStringLiteral("00001234567")},
                                 {hr2Nome, QStringLiteral("LOJA DE INFORMATICA LTDA")},
                                 {hr2Data, QStringLiteral("16032026")},
                                 {hr2Numero, QStringLiteral("42")}},
                                valores, hr2Fontes);
    // Batch "0000", record "0", agency digit, account digit and the return code.
    linha.replace(3, 5, QStringLiteral("00000"));
    // Indexes count from 0, so this writes 58-59: the agency digit 5, then a 0. These replacements
    // come after `valores` and cannot be changed through it; each puts in as many characters as it
    // takes out, which keeps the columns aligned.
    linha.replace(57, 2, QStringLiteral("50"));
    linha.replace(70, 1, QStringLiteral("8"));
    linha.replace(142, 1, QStringLiteral("2"));
    return linha;
}

// Bank 085 and batch 0001 are fixed, so giving HeaderCecred240 another bank changes the file
// header alone. The text at 18 is registration type 2 followed by the CNPJ in 15 digits.
QString LoteCecred240()
{
    return LinhaDePosicoes(240,
                           {{1, QStringLiteral("08500011T01")}, {18, QStringLiteral("2011222333000181")}});
}

// The nosso número is trimmed before its last six digits are taken, because trailing blanks would
// otherwise end up in the document numbers: 17 digits ending in 000001 plus three blanks still
// give DOC000001 and NF-000001. The field itself receives the text as passed, blanks included.
QString SegmentoTCecred240(int sequencia, const QString &nossoNumero, const QString &movimento,
                           const QString &motivos, std::initializer_list<std::pair<int, QString>> valores)
{
    return linhaCecred("segmento T de retorno 240 do AILOS",
                       {{tr2Banco, QStringLiteral("085")},
                        {tr2Sequencia, QString::number(sequencia)},
                        {tr2Movimento, movimento},
                        {tr2NossoNumero, nossoNumero},
                        {tr2Carteira, QStringLiteral("1")},
                        {tr2NumeroDocumento, QStringLiteral("DOC") + nossoNumero.trimmed().right(6)},
                        {tr2Vencimento, QStringLiteral("30042026")},
                        {tr2Valor, QStringLiteral("12345")},
                        {tr2SeuNumero, QStringLiteral("NF-") + nossoNumero.trimmed().right(6)},
                        {tr2Despesa, QStringLiteral("250")},
                        {tr2Motivos, motivos}},
                       valores, tr2Fontes);
}

// `sequencia` should be one more than that of the T it completes. Its defaults match that T's:
// 12345 plus 210 of interest is 12555.
QString SegmentoUCecred240(int sequencia, std::initializer_list<std::pair<int, QString>> valores)
{
    return linhaCecred("segmento U de retorno 240 do AILOS",
                       {{ur2Banco, QStringLiteral("085")},
                        {ur2Sequencia, QString::number(sequencia)},
                        {ur2Juros, QStringLiteral("210")},
                        {ur2Recebido, QStringLiteral("12555")},
                        {ur2DataOcorrencia, QStringLiteral("16032026")},
                        {ur2DataCredito, QStringLiteral("17032026")}},
                       valores, ur2Fontes);
}

QString TrailerLoteCecred240()
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("08500015")}});
}

QString TrailerCecred240()
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("08599999")}});
}

QByteArray ArquivoRetornoCecred(const QStringList &linhas)
{
    return ArquivoDeRetorno(linhas);
}

// Titles are numbered from 1 in 17 digits and sequences from 2, since the header is 1: the second
// title is 00000000000000002 with sequence 3. Each detail is composed anew through the table.
QByteArray RetornoCecred400(int titulos)
{
    QStringList linhas{HeaderCecred400()};
    linhas.reserve(titulos + 2);
    for (int i = 0; i < titulos; ++i)
        linhas << DetalheCecred400(QString::number(i + 1).rightJustified(17, QLatin1Char('0')),
                                   QStringLiteral("06"), QStringLiteral("01"),
                                   {{dr4Sequencia, QString::number(i + 2)}});
    linhas << TrailerCecred400();
    return ArquivoRetornoCecred(linhas);
}

// Three titles give 10 lines: two headers, six segments and two trailers.
QByteArray RetornoCecred240(int titulos)
{
    QStringList linhas{HeaderCecred240(), LoteCecred240()};
    linhas.reserve(2 * titulos + 4);
    for (int i = 0; i < titulos; ++i) {
        const QString numero = QString::number(i + 1).rightJustified(17, QLatin1Char('0'));
        // Title i takes sequences 2i + 1 and 2i + 2, so the first pair is 1 and 2 and the next 3
        // and 4. The T must come first, as the U has no nosso número of its own.
        linhas << SegmentoTCecred240(2 * i + 1, numero, QStringLiteral("06"), QStringLiteral("03"));
        linhas << SegmentoUCecred240(2 * i + 2);
    }
    linhas << TrailerLoteCecred240() << TrailerCecred240();
    return ArquivoRetornoCecred(linhas);
}

// Returns a view of the reader's tables without copying them.
std::span<const cnab::TTabelaCNAB> TabelasCecred()
{
    return radubancocecred::Tabelas();
}

} // namespace teste
