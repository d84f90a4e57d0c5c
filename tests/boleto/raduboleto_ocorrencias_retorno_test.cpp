// The return occurrence tables of every registered bank, in both formats:
// the type each code reads as, and the code and description each type is
// written with, kept in a golden listing. A table whose rows are regrouped
// (shared rows standing once, a bank giving only its own) must answer every
// code and type as before: the first row of a code or type is the one that
// counts, so a row moved before another of the same code changes the answer.
#include "esperados.h"
#include "raduboleto_codigos.h"
#include "support/bancos.h"
#include "support/bancoteste.h"

#include "testutil.h"

#include <gtest/gtest.h>

using namespace teste;

namespace {

// What a call gives, or the message of the error it raised.
template <typename F>
QString respostaDe(F &&f)
{
    try {
        return f();
    } catch (const rtl::Exception &e) {
        return QStringLiteral("erro: ") + e.message();
    }
}

// Codes 0 to 99 and 999 as types, and every return type as its code and
// description; a line only where the answer is not the bank's answer to a
// code or type no table has (9999, "no occurrence").
TEST(OcorrenciasRetornoCNAB, CadaCodigoETipoDosBancosRegistrados)
{
    QByteArray listagem;
    for (const TBancoRegistrado &banco : BancosRegistrados()) {
        for (const TRADuLayoutRemessa layout : {c400, c240}) {
            TRADuBoleto boleto;
            banco.Preparar(boleto);
            boleto.LayoutRemessa = layout;
            const TRADuBancoClass &b = boleto.Banco().BancoClass();
            const QString prefixo = QStringLiteral("%1 %2 %3 ")
                                        .arg(banco.Numero, 3, 10, QLatin1Char('0'))
                                        .arg(QString::fromLatin1(banco.Nome))
                                        .arg(layout == c400 ? 400 : 240);
            const auto tipoDe = [&](int codigo) {
                return respostaDe([&] { return TipoOcorrenciaDescricao(b.CodOcorrenciaToTipo(codigo)); });
            };
            const auto codigoDe = [&](TRADuTipoOcorrencia tipo) {
                return respostaDe([&] { return b.TipoOcorrenciaToCod(tipo); });
            };
            const auto descricaoDe = [&](TRADuTipoOcorrencia tipo) {
                return respostaDe([&] { return b.TipoOcorrenciaToDescricao(tipo); });
            };

            const QString tipoPadrao = tipoDe(9999);
            for (int codigo = 0; codigo <= 999; codigo = codigo == 99 ? 999 : codigo + 1) {
                const QString tipo = tipoDe(codigo);
                if (tipo != tipoPadrao)
                    listagem += (prefixo + QStringLiteral("código %1: %2\n").arg(codigo).arg(tipo)).toUtf8();
            }
            const QString codigoPadrao = codigoDe(toTipoOcorrenciaNenhum);
            const QString descricaoPadrao = descricaoDe(toTipoOcorrenciaNenhum);
            for (const TRADuTipoOcorrencia tipo : TiposOcorrencia()) {
                const QString nome = TipoOcorrenciaDescricao(tipo);
                if (!nome.startsWith(QStringLiteral("Retorno ")))
                    continue;
                const QString codigo = codigoDe(tipo);
                const QString descricao = descricaoDe(tipo);
                if (codigo != codigoPadrao || descricao != descricaoPadrao)
                    listagem += (prefixo + QStringLiteral("%1: \"%2\" \"%3\"\n").arg(nome, codigo, descricao))
                                    .toUtf8();
            }
        }
    }
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/retorno/ocorrencias_por_codigo.txt"), listagem), QString());
}

} // namespace
