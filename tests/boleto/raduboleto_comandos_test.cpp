// Remittance commands and species as tables: the lookup (a bank's own rows
// before the shared ones, the first row of a code or type, the register
// default) and what every registered bank writes for each remittance
// occurrence, kept in a golden listing.
#include "esperados.h"
#include "raduboleto_codigos.h"
#include "raduboleto_comandos.h"
#include "support/bancos.h"
#include "support/bancoteste.h"
#include "support/titulos.h"

#include "testutil.h"

#include "platform/rtl/dateutils.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace teste;

namespace {

// Two small tables made for the test stand in for a bank's rows and the shared ones, so each
// answer can be traced by eye. Conflicts between the tables come first, then the values returned
// when no row matches.
TEST(ComandosCNAB, ProprioAntesDoComumPrimeiraLinhaEPadrao)
{
    // Code 31 and toRemessaBaixar each appear in both tables with a different partner, so a lookup
    // in either direction shows which table was read first.
    const TCodigoOcorrenciaCNAB comuns[] = {{2, toRemessaBaixar}, {31, toRemessaOutrasOcorrencias}};
    const TCodigoOcorrenciaCNAB proprios[] = {
        {50, toRemessaBaixar}, {31, toRemessaAlterarOutrosDados}, {32, toRemessaAlterarOutrosDados}};
    EXPECT_EQ(cnab::ComandoDoTipo(proprios, comuns, toRemessaBaixar), QStringLiteral("50"));
    // Only the shared table has this type, so the search goes on past the bank's rows. The way
    // back differs: code 31 read below gives toRemessaAlterarOutrosDados, because the bank's row
    // for 31 hides the shared one.
    EXPECT_EQ(cnab::ComandoDoTipo(proprios, comuns, toRemessaOutrasOcorrencias), QStringLiteral("31"));
    EXPECT_EQ(cnab::ComandoDoTipo(proprios, comuns, toRemessaAlterarOutrosDados), QStringLiteral("31"));
    EXPECT_EQ(cnab::ComandoDoTipo(proprios, comuns, toRemessaProtestar), QStringLiteral("01"));
    // A default passed by the caller comes back exactly as written, while a code found in a row is
    // padded to the width: 2 with width 3 becomes "002".
    EXPECT_EQ(cnab::ComandoDoTipo(comuns, toRemessaProtestar, 3, QStringLiteral("000")),
              QStringLiteral("000"));
    EXPECT_EQ(cnab::ComandoDoTipo(comuns, toRemessaBaixar, 3), QStringLiteral("002"));

    EXPECT_EQ(cnab::TipoDoComando(proprios, comuns, 31), toRemessaAlterarOutrosDados);
    EXPECT_EQ(cnab::TipoDoComando(proprios, comuns, 2), toRemessaBaixar);
    EXPECT_EQ(cnab::TipoDoComando(proprios, comuns, 99), toRemessaRegistrar);
    EXPECT_EQ(cnab::TipoDoComando(comuns, 99, toRemessaOutrasOcorrencias), toRemessaOutrasOcorrencias);

    // A bank that knows fewer FEBRABAN species takes the first ones.
    EXPECT_EQ(cnab::CodigoDaEspecie(cnab::kEspeciesFebraban240, QStringLiteral("NF"), QStringLiteral("99")),
              QStringLiteral("23"));
    // The full table gives "23" for NF; a span of its first 22 rows no longer reaches that row, so
    // the caller's default "99" is returned.
    EXPECT_EQ(cnab::CodigoDaEspecie(std::span(cnab::kEspeciesFebraban240).first(22), QStringLiteral("NF"),
                                    QStringLiteral("99")),
              QStringLiteral("99"));
    EXPECT_EQ(cnab::CodigoDaEspecie(cnab::kEspeciesModelo400, QStringLiteral(" DM"), QStringLiteral("?")),
              QStringLiteral("?"));
}

// The remittance of one fixed title with the occurrence, or the refusal.
QStringList remessaComOcorrencia(const TBancoRegistrado &banco, TRADuLayoutRemessa layout,
                                 TRADuTipoOcorrencia tipo, QString &erro)
{
    // A new component for each call keeps titles and settings of one occurrence out of the next
    // file, so a difference can only come from the occurrence.
    TRADuBoleto boleto;
    banco.Preparar(boleto);
    boleto.LayoutRemessa = layout;
    boleto.NomeArqRemessa = QStringLiteral("ocorrencias.rem");
    TRADuTitulo &t = CriarTitulo(boleto, TitulosFixos().front(), QString::fromLatin1(banco.NossoNumero));
    t.OcorrenciaOriginal.Tipo = tipo;
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    erro = mensagemDe([&] { boleto.GerarRemessaStream(1, b); });
    // Latin-1 gives one character per byte, so an index in the line is also the column in the
    // record.
    return QString::fromLatin1(b.data()).split(QStringLiteral("\r\n"));
}

// For every registered bank, format and remittance occurrence: where its
// records differ from the same title's entry ("Remessa Registrar"), as
// "line:first-last=text", or the message that refused it.
TEST(ComandosCNAB, CadaOcorrenciaDeRemessaDosBancosRegistrados)
{
    // The clock stands still for the whole test, so a date or time taken from it cannot differ
    // between two files or from the golden listing.
    const rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(8, 30))};
    QByteArray listagem;
    for (const TBancoRegistrado &banco : BancosRegistrados()) {
        for (const TRADuLayoutRemessa layout : {c400, c240}) {
            if ((layout == c400 && !banco.Remessa400) || (layout == c240 && !banco.Remessa240))
                continue;
            QString erroBase;
            const QStringList base = remessaComOcorrencia(banco, layout, toRemessaRegistrar, erroBase);
            ASSERT_EQ(erroBase, QString()) << banco.Numero;
            for (const TRADuTipoOcorrencia tipo : TiposOcorrencia()) {
                const QString nome = TipoOcorrenciaDescricao(tipo);
                if (tipo == toRemessaRegistrar || !nome.startsWith(QStringLiteral("Remessa ")))
                    continue;
                QString erro;
                const QStringList linhas = remessaComOcorrencia(banco, layout, tipo, erro);
                QString diferencas;
                // A refusal or another number of records replaces the column comparison, since
                // lines paired by index would no longer be the same records.
                if (!erro.isEmpty())
                    diferencas = QStringLiteral(" recusada: ") + erro;
                else if (linhas.size() != base.size())
                    diferencas = QStringLiteral(" %1 registros").arg(linhas.size());
                for (qsizetype l = 0; erro.isEmpty() && l < linhas.size() && linhas.size() == base.size();
                     ++l) {
                    const QString &a = base[l];
                    const QString &b = linhas[l];
                    for (qsizetype i = 0; i < b.size(); ++i) {
                        if (i < a.size() && a[i] == b[i])
                            continue;
                        qsizetype fim = i;
                        while (fim + 1 < b.size() && (fim + 1 >= a.size() || a[fim + 1] != b[fim + 1]))
                            ++fim;
                        diferencas += QStringLiteral(" %1:%2-%3=%4")
                                          .arg(l + 1)
                                          .arg(i + 1)
                                          .arg(fim + 1)
                                          .arg(b.mid(i, fim - i + 1));
                        // The loop's own increment then resumes just after the run, so no column
                        // is listed twice.
                        i = fim;
                    }
                }
                if (diferencas.isEmpty())
                    continue;
                // The occurrence name and the differences go into one arg call, so a percent sign
                // in the record text is not taken for a placeholder. Bank 1 is written "001".
                listagem += QStringLiteral("%1 %2 %3 %4:%5\n")
                                .arg(banco.Numero, 3, 10, QLatin1Char('0'))
                                .arg(QString::fromLatin1(banco.Nome))
                                .arg(layout == c400 ? 400 : 240)
                                .arg(nome, diferencas)
                                .toUtf8();
            }
        }
    }
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/comandos_por_ocorrencia.txt"), listagem),
              QString());
}

} // namespace
