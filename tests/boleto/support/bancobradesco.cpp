/*
 * Sets up the standard Bradesco beneficiary and composes return lines for bank 237. Details and
 * segments go through linhaDoLeitor, which fills a base reader table found by name and then lays
 * the bank's own columns over the result; headers, trailers and the PIX record are written purely
 * by position. The beneficiary's agency, account and CNPJ are repeated as digits inside those
 * lines, so they must change together with PrepararBradesco.
 */
#include "bancobradesco.h"

#include "platform/rtl/cp1252.h"

#include <cstring>
#include <vector>

namespace teste {

namespace {

// The name must match exactly: when none does, the first table comes back instead of an error, and
// the line is then cut by that table's fields.
const cnab::TTabelaCNAB &tabelaRetornoBase(const char *nome)
{
    for (const cnab::TTabelaCNAB &t : cnab::TabelasRetornoBase())
        if (std::strcmp(t.Nome, nome) == 0)
            return t;
    return cnab::TabelasRetornoBase()[0];
}

// A line of a reader's table: each value goes to the source of the field
// that starts at its position (the reader's own cut), then the positions the
// table does not source are put in place.
QString linhaDoLeitor(const cnab::TTabelaCNAB &tabela, std::initializer_list<TPosicao> valores,
                      std::initializer_list<TPosicao> posicoes)
{
    // One slot per source of the table; a source that gets no value stays an empty string.
    std::vector<QString> v(static_cast<size_t>(tabela.Fontes));
    QList<TPosicao> fora;
    for (const TPosicao &p : valores) {
        int fonte = -1;
        // Fields without a source have a negative Fonte and are passed over. If two sourced fields
        // start at the same column, the last one wins.
        for (const TCampoCNAB &c : tabela.Campos)
            if (c.Inicio == p.Inicio && c.Fonte >= 0)
                fonte = c.Fonte;
        if (fonte >= 0)
            v[static_cast<size_t>(fonte)] = p.Texto;
        else
            fora.append(p);
    }
    // The record is built before anything is placed by position, since those texts overwrite
    // columns of the finished line.
    QString linha = cnab::MontarRegistro(tabela.Campos, v);
    // Positions count from 1 and QString offsets from 0. As many characters are removed as are put
    // in, so the later columns do not move; the text must already have its full width, as nothing
    // pads it here.
    auto colocar = [&linha](const TPosicao &p) { linha.replace(p.Inicio - 1, p.Texto.size(), p.Texto); };
    // Values without a source go in first, so an explicit position can still overwrite them.
    for (const TPosicao &p : fora)
        colocar(p);
    for (const TPosicao &p : posicoes)
        colocar(p);
    return linha;
}

} // namespace

void PrepararBradesco(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobBradesco);
    TRADuCedente &c = boleto.Cedente();
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.CodigoCedente = QStringLiteral("1234567");
    c.setAgencia(QStringLiteral("1234"));
    c.AgenciaDigito = QStringLiteral("5");
    c.setConta(QStringLiteral("12345"));
    c.ContaDigito = QStringLiteral("6");
    c.Cidade = QStringLiteral("Campinas");
    c.CEP = QStringLiteral("13010-000");
}

QString HeaderBradesco400()
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("02RETORNO01COBRANCA")},
                                 {27, QStringLiteral("00000000000001234567")},
                                 {47, QStringLiteral("LOJA DE INFORMATICA LTDA")},
                                 {77, QStringLiteral("237BRADESCO")},
                                 {95, QStringLiteral("160326")},
                                 {109, QStringLiteral("00042")},
                                 {380, QStringLiteral("170326")},
                                 {395, QStringLiteral("000001")}});
}

QString DetalheBradesco400(const QString &nossoNumero, const QString &ocorrencia,
                           std::initializer_list<TPosicao> posicoes)
{
    // The references derive from the number: 00000000001 gives CAIXA-000001 and NF000001. Columns
    // 2-17 are type 02 and the CNPJ; 21-36 are a zero, carteira 009, agency 01234 and account
    // 0012345, with its digit 6 at 37.
    const QString linha = linhaDoLeitor(tabelaRetornoBase("detalhe de retorno 400"),
                                        {{1, QStringLiteral("1")},
                                         {38, QStringLiteral("CAIXA-") + nossoNumero.right(6)},
                                         {109, ocorrencia},
                                         {111, QStringLiteral("160326")},
                                         {117, QStringLiteral("NF") + nossoNumero.right(6)},
                                         {147, QStringLiteral("300426")},
                                         {153, QStringLiteral("12345")},
                                         {166, QStringLiteral("237")},
                                         {169, QStringLiteral("1234")},
                                         {254, QStringLiteral("12345")},
                                         {296, QStringLiteral("170326")},
                                         {319, QStringLiteral("0000000000")},
                                         {395, QStringLiteral("2")},
                                         // The bank's own places: beneficiary and title.
                                         {2, QStringLiteral("0211222333000181")},
                                         {21, QStringLiteral("0009012340012345")},
                                         {37, QStringLiteral("6")},
                                         {71, nossoNumero}},
                                        {});
    // The caller's positions come last and so win over both the table values and the bank's
    // places.
    QString r = linha;
    for (const TPosicao &p : posicoes)
        r.replace(p.Inicio - 1, p.Texto.size(), p.Texto);
    return r;
}

QString PixBradesco400(const QString &url, const QString &txId)
{
    // The `true` cuts as well as pads: the URL always takes 77 characters and ends at 105, and the
    // TXID takes 35 from 106, so neither runs into the other. Sequence 3 follows a single detail.
    return LinhaDePosicoes(400, {{1, QStringLiteral("4")},
                                 {29, url.leftJustified(77, QLatin1Char(' '), true)},
                                 {106, txId.leftJustified(35, QLatin1Char(' '), true)},
                                 {395, QStringLiteral("000003")}});
}

QString TrailerBradesco400()
{
    // The sequence is a constant 9, whatever the number of titles; RetornoBradesco400 and
    // RetornoBic400 leave it so.
    return LinhaDePosicoes(400, {{1, QStringLiteral("9201237")}, {395, QStringLiteral("000009")}});
}

QString HeaderBradesco240()
{
    // Several fields share one text: 18 is type 2 plus the CNPJ, 53 is agency 01234 plus digit 5,
    // 59 is the 12-digit account plus digit 6, and 143 is 2 for a return plus the date 16032026.
    return LinhaDePosicoes(240, {{1, QStringLiteral("23700000")},
                                 {18, QStringLiteral("211222333000181")},
                                 {33, QStringLiteral("1234567")},
                                 {53, QStringLiteral("012345")},
                                 {59, QStringLiteral("0000000123456")},
                                 {73, QStringLiteral("LOJA DE INFORMATICA LTDA")},
                                 {143, QStringLiteral("216032026")},
                                 {158, QStringLiteral("000042")}});
}

QString SegmentoTBradesco240(const QString &nossoNumero, const QString &ocorrencia, const QString &motivos)
{
    // The prefix at column 1 reads bank 237, batch 0001, record type 3, sequence 00001, segment T.
    // `motivos` is placed unpadded, so ten characters are needed to fill 214-223.
    return linhaDoLeitor(tabelaRetornoBase("segmento T de retorno 240"),
                         {{16, ocorrencia},
                          {58, QStringLiteral("1")},
                          {74, QStringLiteral("30042026")},
                          {82, QStringLiteral("12345")},
                          {199, QStringLiteral("150")}},
                         {{1, QStringLiteral("2370001300001T")},
                          {39, QStringLiteral("09")},
                          {46, nossoNumero},
                          {59, QStringLiteral("NF") + nossoNumero.right(6)},
                          {106, QStringLiteral("CAIXA-") + nossoNumero.right(6)},
                          {214, motivos}});
}

QString SegmentoUBradesco240()
{
    // The 12555 at column 78 is the 12345 of segment T plus the 210 at column 18. Sequence 00002
    // makes this the partner of that T.
    return linhaDoLeitor(
        tabelaRetornoBase("segmento U de retorno 240"),
        {{18, QStringLiteral("210")}, {78, QStringLiteral("12555")}, {146, QStringLiteral("17032026")}},
        {{1, QStringLiteral("2370001300002U")}, {138, QStringLiteral("16032026")}});
}

QString TrailerBradesco240()
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("23799999")}});
}

QByteArray ArquivoRetorno(const QStringList &linhas)
{
    return ArquivoDeRetorno(linhas);
}

QByteArray RetornoBradesco400(int titulos)
{
    QStringList linhas{HeaderBradesco400()};
    linhas.reserve(titulos + 2);
    for (int i = 0; i < titulos; ++i) {
        // Eleven digits fill the whole "nosso número" at 71-81. The fixed sequence 2 of the detail
        // is then replaced at 395-400.
        QString d = DetalheBradesco400(QString::number(i + 1).rightJustified(11, QLatin1Char('0')),
                                       QStringLiteral("06"));
        d.replace(394, 6, QString::number(i + 2).rightJustified(6, QLatin1Char('0')));
        linhas << d;
    }
    linhas << TrailerBradesco400();
    return ArquivoRetorno(linhas);
}

} // namespace teste
