/*
 * Decides per document whether to print and on which page format. IniciaImpressora fills the
 * shared lists of the message dialog, and ConfirmaImpressao then either asks through that dialog
 * or follows the stored routing. The two share EscolherFormato, so IniciaImpressora has to run
 * before each question.
 */
#include "roteamento.h"

#include "impressaoini.h"
#include "vx_dialog.h"
#include "vx_trataerros.h"

#include <array>

int FormatoImpressao = 0;
bool EscolherFormato = false;

namespace {

constexpr std::array<const char *, 3> kFormatosPagina{"FOLHA A4", "MEIA FOLHA", "CUPOM"};

// 1 to 3 for a format's text; 0 for none.
int formatoDoTexto(const QString &texto)
{
    for (std::size_t i = 0; i < kFormatosPagina.size(); ++i)
        if (texto == QLatin1String(kFormatosPagina[i]))
            return static_cast<int>(i) + 1;
    return 0;
}

} // namespace

void IniciaImpressora(bool escolher)
{
    TraceExec("BibImpressao.IniciaImpressora", "ROTIMP01");
    // Cleared even when no formats are offered, so that entries of an earlier question do not
    // remain.
    MsgListaItens.clear();
    MsgListaValores.clear();
    EscolherFormato = escolher;
    if (!escolher)
        return;
    const int formato = LerImpressao(QStringLiteral("GERAL"), QStringLiteral("FORMATO"), 1);
    if (formato >= 1 && formato <= 3)
        MsgListaPadrao = QString::fromLatin1(kFormatosPagina[static_cast<std::size_t>(formato - 1)]);
    for (const char *f : kFormatosPagina) {
        MsgListaItens << QString::fromLatin1(f);
        MsgListaValores << QString::fromLatin1(f);
    }
}

bool ConfirmaImpressao(const QString &pergunta, bool forcarPergunta, const QString &tipo)
{
    TraceExec("BibImpressao.ConfirmaImpressao", "ROTIMP02");
    const int escolha = EscolhaRelatorio(tipo);
    // A forced question is asked even for a kind routed as 2, and the user's answer then decides.
    if (escolha == 0 || forcarPergunta) {
        const bool sim = MsgPergunta(QStringLiteral("Impressão"), pergunta, EscolherFormato) == 1;
        if (sim && EscolherFormato) {
            const int formato = formatoDoTexto(MsgListaEscolhido);
            if (formato != 0)
                FormatoImpressao = formato;
        }
        return sim;
    }
    if (escolha == 1) {
        FormatoImpressao = LerImpressao(QStringLiteral("GERAL"), QStringLiteral("FORMATO"), 1);
        return true;
    }
    // Choice 2 refuses; other stored values print and leave FormatoImpressao as it was.
    return escolha != 2;
}

bool RelatorioImprimir(const QString &tipo)
{
    return EscolhaRelatorio(tipo) != 2;
}
