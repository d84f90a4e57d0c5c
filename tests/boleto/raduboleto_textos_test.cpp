// The banks' text tables built into the library (boleto/data): every file
// reads, every table has rows and no table gives a code twice (only the first
// row of a code is ever read, so a second one would be lost without a word);
// a malformed file or a table the code names but the file lacks fails loudly.
#include "raduboleto_textos.h"
#include "support/bancos.h"

#include <QSet>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(TextosDosBancos, CadaTabelaTemLinhasECodigosUnicos)
{
    const QStringList bancos = cnab::ArquivosDeTextos();
    ASSERT_FALSE(bancos.isEmpty());
    for (const QString &banco : bancos) {
        const QStringList tabelas = cnab::TabelasDeTextos(banco);
        EXPECT_FALSE(tabelas.isEmpty()) << banco.toStdString();
        const QByteArray nomeBanco = banco.toLatin1();
        for (const QString &tabela : tabelas) {
            const QByteArray nomeTabela = tabela.toUtf8();
            const auto linhas = cnab::Textos({nomeBanco.constData(), nomeTabela.constData()});
            EXPECT_FALSE(linhas.empty()) << banco.toStdString() << " " << tabela.toStdString();
            QSet<QByteArray> codigos;
            for (const TMotivoCNAB &m : linhas) {
                EXPECT_FALSE(codigos.contains(m.Codigo))
                    << banco.toStdString() << " " << tabela.toStdString() << " código " << m.Codigo;
                codigos.insert(m.Codigo);
            }
        }
    }
}

// Every table a bank names is in its file: each bank, in both formats, asked
// for the description of every type and for a reason under every type (the
// reason groups and the descriptions look their tables up when read).
TEST(TextosDosBancos, CadaTabelaNomeadaPelosBancosExiste)
{
    for (const teste::TBancoRegistrado &banco : teste::BancosRegistrados()) {
        for (const TRADuLayoutRemessa layout : {c400, c240}) {
            TRADuBoleto boleto;
            banco.Preparar(boleto);
            boleto.LayoutRemessa = layout;
            const TRADuBancoClass &b = boleto.Banco().BancoClass();
            for (const TRADuTipoOcorrencia tipo : TiposOcorrencia()) {
                const auto pergunta = [&](auto &&f) {
                    try {
                        f();
                    } catch (const std::logic_error &e) {
                        ADD_FAILURE()
                            << banco.Nome << " " << (layout == c400 ? 400 : 240) << ": " << e.what();
                    } catch (...) {
                        // the bank's own refusal of a type or code: not this test's matter
                    }
                };
                pergunta([&] { b.TipoOcorrenciaToDescricao(tipo); });
                pergunta([&] { b.CodMotivoRejeicaoToDescricao(tipo, 1); });
                pergunta([&] { b.CodMotivoRejeicaoToDescricaoStr(tipo, QStringLiteral("01")); });
                pergunta([&] { b.CodMotivoRejeicaoToDescricaoStr(tipo, QStringLiteral("A1")); });
            }
        }
    }
}

TEST(TextosDosBancos, ComentariosELinhasVaziasSaltadasTextoComoEscrito)
{
    const cnab::TArquivoTextos arquivo(
        QByteArrayLiteral("# comentário\n\nMotivos\t01\t01-Primeiro \nMotivos\tA1\tÇ  dois\nOutra\t7\tsete"),
        QStringLiteral("teste"));
    const auto *motivos = arquivo.Tabela("Motivos");
    ASSERT_NE(motivos, nullptr);
    ASSERT_EQ(motivos->size(), 2u);
    EXPECT_STREQ((*motivos)[0].Codigo, "01");
    EXPECT_STREQ((*motivos)[0].Texto, "01-Primeiro ");
    EXPECT_STREQ((*motivos)[1].Codigo, "A1");
    EXPECT_STREQ((*motivos)[1].Texto, "Ç  dois");
    ASSERT_NE(arquivo.Tabela("Outra"), nullptr);
    EXPECT_STREQ(arquivo.Tabela("Outra")->front().Texto, "sete");
    EXPECT_EQ(arquivo.Tabela("Nenhuma"), nullptr);
}

TEST(TextosDosBancos, ArquivoMalformadoFalhaNomeandoALinha)
{
    const struct
    {
        const char *dados;
        const char *linha;
    } casos[] = {
        {"T\t01", "linha 1"},                        // two fields
        {"# c\nT\t01\ttexto\textra", "linha 2"},     // four fields
        {"T\t01\ttexto\nT\t\ttexto", "linha 2"},     // empty code
        {"\t01\ttexto", "linha 1"},                  // empty table
        {"T\t01\t", "linha 1"},                      // empty text
        {"T\t01\ttexto\r\nT\t02\toutro", "linha 1"}, // carriage return
    };
    for (const auto &c : casos) {
        try {
            cnab::TArquivoTextos(QByteArray(c.dados), QStringLiteral("quebrado.tsv"));
            ADD_FAILURE() << "aceitou: " << c.dados;
        } catch (const std::logic_error &e) {
            const std::string mensagem = e.what();
            EXPECT_NE(mensagem.find("quebrado.tsv"), std::string::npos) << mensagem;
            EXPECT_NE(mensagem.find(c.linha), std::string::npos) << mensagem;
        }
    }
}

TEST(TextosDosBancos, TabelaOuArquivoAusenteFalha)
{
    EXPECT_THROW(cnab::Textos({"sicredi", "TabelaQueNaoExiste"}), std::logic_error);
    EXPECT_THROW(cnab::Textos({"banco-que-nao-existe", "Motivos"}), std::logic_error);
}

} // namespace
