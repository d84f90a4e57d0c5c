// The text receipts kept as golden files, read as a customer reads them at
// 32, 40 and 48 columns: an access key prints whole (its digits in order, in
// groups of four where a line cannot hold it), no line is wider than its
// receipt, a caption is not cut (but the rental's delivery fee, in its
// ten-character caption column) and a column never runs into the next (but in
// the payment extract, whose date columns are exactly as wide as a date).
#include "testutil.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The keys of the sale fixture's three notes (tests/fixtures/printing/vendas/vendas.sql).
const QStringList kChaves = {QStringLiteral("35260312345678000195550010000000771000000770"),
                             QStringLiteral("35260312345678000195650010000000781000000780"),
                             QStringLiteral("35260312345678000195590010000000791000000790")};

QStringList linhasDe(const char *arquivo)
{
    const QByteArray bytes = testutil::readFile(testutil::fixture(QStringLiteral("printing/") + QLatin1String(arquivo)));
    return QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
}

} // namespace

TEST(RecibosDeTexto, ChavesInteirasLegendasInteirasEColunasSeparadas)
{
    const struct
    {
        const char *arquivo;
        int largura;
        QStringList inteiros; // texts that must print whole, each on one line
        bool datasJuntas = false; // columns as wide as their dates, no blank between
    } casos[] = {
        {"vendas/cliente_e_notas_48.prn", 48, {QStringLiteral("CPF/CNPJ : 111.444.777-35")}},
        {"vendas/cliente_e_notas_40.prn", 40, {}},
        {"vendas/cliente_e_notas_32.prn", 32, {}},
        {"pagamentos/extrato_venda.prn", 48, {QStringLiteral("VENCIMENTOPAGAMENTO"), QStringLiteral("05/03/202605/03/2026")}, true},
        {"pagamentos/extrato_venda_40.prn", 40, {QStringLiteral("VENCIMENTOPAGAMENTO"), QStringLiteral("05/04/2026PENDENTE")}, true},
        {"pagamentos/extrato_venda_32.prn", 32, {QStringLiteral("VENCIMENTOPAGAMENTO"), QStringLiteral("05/03/202605/03/2026")}, true},
        {"pagamentos/locacao.prn", 48, {QStringLiteral("TAXA ENTRE ")}},
        {"pagamentos/locacao_consumidor.prn", 48, {QStringLiteral("TAXA ENTRE ")}},
        {"pagamentos/locacao_32.prn", 32, {QStringLiteral("TAXA ENTRE ")}},
    };
    // A date run into what follows it ("05/03/202605/03/2026").
    const QRegularExpression dataColada(QStringLiteral("\\d{2}/\\d{2}/\\d{4}[^\\s,.)]"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.arquivo);
        const QStringList linhas = linhasDe(c.arquivo);
        ASSERT_GT(linhas.size(), 1);
        for (const QString &l : linhas) {
            EXPECT_LE(l.size(), c.largura) << l.toStdString();
            if (!c.datasJuntas) {
                EXPECT_FALSE(dataColada.match(l).hasMatch()) << l.toStdString();
            }
        }
        for (const QString &t : c.inteiros) {
            const bool achou = std::any_of(linhas.begin(), linhas.end(), [&](const QString &l) { return l.contains(t); });
            EXPECT_TRUE(achou) << t.toStdString();
        }
        if (!QLatin1String(c.arquivo).contains(QLatin1String("cliente_e_notas")))
            continue;
        // Every key whole and in order: under "CHAVE:", on one line when it
        // fits, else in groups of four digits that are never split.
        const QString juntas = linhas.join(QLatin1Char('\n'));
        for (const QString &chave : kChaves) {
            SCOPED_TRACE(chave.toStdString());
            QStringList grupos;
            for (qsizetype i = 0; i < chave.size(); i += 4)
                grupos << chave.mid(i, 4);
            // Digits only: the groups are their own pattern.
            const QRegularExpressionMatch m = QRegularExpression(grupos.join(QStringLiteral("\\s*"))).match(juntas);
            ASSERT_TRUE(m.hasMatch());
            if (c.largura >= chave.size()) {
                EXPECT_EQ(m.captured(), chave);
            }
            // The groups a line holds are whole: a line break falls only between groups.
            for (const QString &l : m.captured().split(QLatin1Char('\n')))
                for (const QString &g : l.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    EXPECT_TRUE(g.size() % 4 == 0) << l.toStdString();
        }
    }
}
