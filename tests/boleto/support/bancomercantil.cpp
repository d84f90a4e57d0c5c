/*
 * Sets up a component for Banco Mercantil and writes its CNAB 400 and CNAB 240 return lines by
 * 1-based column. Separate functions give the header, title records and trailers, with the
 * occurrence and nosso número left to the caller. RetornoMercantil400 copies one model detail and
 * overwrites the columns that differ, while RetornoMercantil240 composes a T and U pair for each
 * title. The columns patched in the first must therefore follow any change in DetalheMercantil400.
 */
#include "bancomercantil.h"

#include "radubancomercantil.h"

#include "platform/rtl/cp1252.h"

namespace teste {

void PrepararMercantil(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobBancoMercantil);
    TRADuCedente &c = boleto.Cedente();
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.CodigoCedente = QStringLiteral("12345");
    c.Modalidade = QStringLiteral("01");
    c.setAgencia(QStringLiteral("1234"));
    c.AgenciaDigito = QStringLiteral("5");
    c.setConta(QStringLiteral("12345"));
    c.ContaDigito = QStringLiteral("6");
}

std::span<const cnab::TTabelaCNAB> TabelasMercantil()
{
    return radubancomercantil::Tabelas();
}

// codigo should have 20 characters, as the default does, to fill columns 27-46 up to the name.
// banco likewise fills 77-79, just before the bank's name at 80.
QString HeaderMercantil400(const QString &banco, const QString &codigo)
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("02RETORNO01COBRANCA")},
                                 {27, codigo},
                                 {47, QStringLiteral("LOJA DE INFORMATICA LTDA")},
                                 {77, banco},
                                 {80, QStringLiteral("BANCO MERCANTIL")},
                                 {95, QStringLiteral("160326")},
                                 {109, QStringLiteral("00015")},
                                 {395, QStringLiteral("000001")}});
}

QString DetalheMercantil400(const QString &nossoNumero, const QString &ocorrencia, const QString &motivos,
                            const QString &posicao295)
{
    // Agency 26-29, account 30-39 and its digit 40 of the base reader; the
    // seu número field (38-62) begins with the account's last characters.
    auto valor = [](int centavos) { return QString::number(centavos).rightJustified(13, QLatin1Char('0')); };
    // Several entries join neighbouring fields, so each part must keep its width or the following
    // ones shift. The six amounts from column 215 take 13 columns each, which puts the 12345 paid
    // at 254 and the 100 at 267. The reasons are padded with blanks to ten characters but not cut
    // when longer.
    return LinhaDePosicoes(
        400, {{1, QStringLiteral("102") + QStringLiteral("11222333000181")},
              {22, QStringLiteral("01")},
              {26, QStringLiteral("1234") + QStringLiteral("0000012345") + QStringLiteral("6")},
              {41, QStringLiteral("SEU-1")},
              {71, nossoNumero},
              {109, ocorrencia},
              {111, QStringLiteral("160326") + QStringLiteral("DOC-1")},
              {147, QStringLiteral("300426") + valor(12345) + QStringLiteral("389") + QStringLiteral("1234")},
              {176, valor(250) + valor(0)},
              {215, valor(0) + valor(0) + valor(0) + valor(12345) + valor(100) + valor(0)},
              {295, posicao295},
              {296, QStringLiteral("170326")},
              {319, motivos.leftJustified(10)},
              {395, QStringLiteral("000002")}});
}

QString TrailerMercantil400()
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("9")}, {395, QStringLiteral("000003")}});
}

// The block at 53 reads 01234 and digit 5 for the agency, then 000000012345 and digit 6 for the
// account, and a final 0.
QString HeaderMercantil240()
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("38900000")},
                                 {18, QStringLiteral("211222333000181")},
                                 {53, QStringLiteral("01234500000001234560")},
                                 {73, QStringLiteral("LOJA DE INFORMATICA LTDA")},
                                 {143, QStringLiteral("216032026")},
                                 {158, QStringLiteral("000015")}});
}

// The first 15 columns are bank 389, batch 0001, record type 3, segment number 00001, the letter T
// and a blank, so the occurrence lands at 16.
QString SegmentoTMercantil240(const QString &nossoNumero, const QString &ocorrencia)
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("3890001300001T ")},
                                 {16, ocorrencia},
                                 {39, QStringLiteral("01")},
                                 {46, nossoNumero},
                                 {59, QStringLiteral("DOC-1")},
                                 {74, QStringLiteral("30042026000000000012345")},
                                 {106, QStringLiteral("SEU-1")},
                                 {199, QStringLiteral("000000000000250")}});
}

// The 12445 at column 78 is the 12345 of segment T plus the 100 at column 18. Column 138 starts
// two joined dates of eight digits, 16/03/2026 and 17/03/2026.
QString SegmentoUMercantil240()
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("3890001300002U ")},
                                 {18, QStringLiteral("000000000000100")},
                                 {78, QStringLiteral("000000000012445")},
                                 {138, QStringLiteral("1603202617032026")}});
}

QStringList TrailersMercantil240()
{
    return {LinhaDePosicoes(240, {{1, QStringLiteral("38900015")}}),
            LinhaDePosicoes(240, {{1, QStringLiteral("38999999")}})};
}

QByteArray RetornoMercantil400(int titulos)
{
    QStringList linhas;
    linhas.reserve(titulos + 2);
    linhas << HeaderMercantil400();
    // One model is enough because only three fields change from title to title.
    const QString modelo = DetalheMercantil400(QStringLiteral("000001"), QStringLiteral("06"));
    for (int i = 0; i < titulos; ++i) {
        QString d = modelo;
        const QString n = QString::number(i + 1);
        // Indexes are one below the column numbers. Taking the last six digits before padding
        // keeps the field at six characters: title 1000001 would give 000001.
        d.replace(70, 6, n.right(6).rightJustified(6, QLatin1Char('0')));              // nosso número
        // Padding to the full ten columns also wipes the DOC-1 of the model, so no part of it is
        // left behind a short number.
        d.replace(116, 10, n.leftJustified(10));                                       // documento
        d.replace(394, 6, QString::number(i + 2).rightJustified(6, QLatin1Char('0'))); // sequência
        linhas << d;
    }
    // Written here and not with TrailerMercantil400, whose sequence is fixed at 000003. Three
    // titles take records 2 to 4 and the trailer 5. Six digits hold up to 999997 titles; beyond
    // that the number is wider than its field.
    linhas << LinhaDePosicoes(400, {{1, QStringLiteral("9")},
                                    {395, QString::number(titulos + 2).rightJustified(6, QLatin1Char('0'))}});
    return ArquivoDeRetorno(linhas);
}

QByteArray RetornoMercantil240(int titulos)
{
    QStringList linhas;
    linhas << HeaderMercantil240();
    for (int i = 0; i < titulos; ++i) {
        // Same rule as in the CNAB 400 file: the last six digits, padded with zeros, so that the
        // text stays within columns 46-51.
        const QString n = QString::number(i + 1).right(6).rightJustified(6, QLatin1Char('0'));
        linhas << SegmentoTMercantil240(n, QStringLiteral("06")) << SegmentoUMercantil240();
    }
    linhas << TrailersMercantil240();
    return ArquivoDeRetorno(linhas);
}

} // namespace teste
