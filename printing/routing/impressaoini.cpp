/*
 * Answers what a printing setting is, from the INI file or, when the key is missing there, from
 * the tables below. kChavesImpressao holds the general and profile keys with their defaults as
 * text, kRelatorios the document kinds with their routing. PadraoImpressao searches both, and the
 * readers without a default of their own pass its result on to LoadConfigFile. The functions here
 * keep no state between calls.
 */
#include "impressaoini.h"

#include "inicio.h"
#include "vx_inifile.h"

#include <array>

namespace {

struct TChaveImpressao
{
    const char *secao; // "CUPOM": every profile; "COZINHA": the kitchen profiles
    const char *chave;
    const char *padrao;
};

// clang-format off
constexpr TChaveImpressao kChavesImpressao[] = {
    {"GERAL", "FORMATO", "1"},
    {"GERAL", "MODELOVENDA", "1"},
    {"GERAL", "FORMACREDITO", "3"},
    {"GERAL", "FORMAPARCELADO", "1"},
    {"GERAL", "FORMAFIADO", "1"},
    {"GERAL", "FORMATICKET", "1"},
    {"GERAL", "GAVETAVIAS", "1"},
    {"GERAL", "COZINHAENTREGA", "0"},
    {"GERAL", "CUPOMLOGO", "0"},
    {"GERAL", "CUPOMBARCODE", "0"},
    {"GERAL", "ORDEMCUPOM", "0"},
    {"GERAL", "PRODUTOCOZINHA", "0"},
    {"GERAL", "VIASCUPOMVENDA", "0"},
    {"CUPOM_TODOS", "COZINHA", "1"},
    {"CUPOM_TODOS", "PREVIEW", "1"},
    {"CUPOM_TODOS", "ACENTUADOS", "1"},
    {"CUPOM", "IMPRESSORA", ""},
    {"CUPOM", "LARGURA", "76"},
    {"CUPOM", "INFERIOR", "10"},
    {"CUPOM", "ESQUERDA", "0"},
    {"CUPOM", "DIREITA", "0"},
    {"CUPOM", "PORTA", ""},
    {"CUPOM", "CORTE", "0"},
    {"CUPOM", "FORMATO", "3"},
    {"CUPOM", "QUEBRAPAGINA", "1"},
    {"COZINHA", "ATIVA", "1"},
    {"COZINHA", "SETORES", ""},
};
// clang-format on

struct TRelatorio
{
    const char *tipo;
    const char *chave;
    // Also the index into kTextoEscolha, so it has to stay within 0 to 2; another value would read
    // outside that array.
    int padrao;
};

constexpr TRelatorio kRelatorios[] = {
    {"VEN", "VENDA", 0},
    {"ETP", "ETIQUETA_PRODUCAO", 2},
    {"FIA", "FATURA_FIADO", 0},
    {"TIC", "VALE_TICKET", 0},
    {"PRD", "ORDEM_PRODUCAO", 0},
    {"CAF", "CREDITO_FUNCIONARIO", 0},
    {"GAV", "SANGRIA_SUPRIMENTO", 0},
    {"CAC", "CANCELA_COMANDA", 2},
    {"CAI", "CANCELA_ITEM", 2},
    {"COM", "COMISSAO_FUNCIONARIO", 0},
    {"CON", "CONSUMO_PRODUTO", 2},
    {"CRC", "CREDITO_CLIENTE", 0},
    {"PAP", "PAGAMENTO_PARCIAL", 0},
    {"VAL", "VALE_FUNCIONARIO", 0},
    {"REC", "RECIBO", 0},
    {"DAN", "DANFE_NFCE", 0},
    {"CNF", "CANCELAMENTO_NFCE", 0},
    {"OSE", "ORDEM_SERVICO", 0},
    {"SAT", "EXTRATO_SAT", 0},
};

// The stored form of each routing default, so the table above gives the
// RELATORIOS keys' defaults as text too.
constexpr const char *kTextoEscolha[] = {"0", "1", "2"};

// The place in this array is the profile number. PadraoImpressao counts on 1 to 4 being the
// kitchen profiles, so a new entry must not shift them.
constexpr std::array<const char *, 6> kPerfisCupom{"CUPOM_PADRAO",   "CUPOM_COZINHA1", "CUPOM_COZINHA2",
                                                   "CUPOM_COZINHA3", "CUPOM_COZINHA4", "CUPOM_FISCAL"};

int perfilDaSecao(std::string_view secao)
{
    for (std::size_t i = 0; i < kPerfisCupom.size(); ++i)
        if (secao == kPerfisCupom[i])
            return static_cast<int>(i);
    return -1;
}

const TRelatorio *relatorioDoTipo(const QString &tipo)
{
    for (const TRelatorio &r : kRelatorios)
        if (tipo == QLatin1String(r.tipo))
            return &r;
    return nullptr;
}

} // namespace

QString SecaoPerfilCupom(int perfil)
{
    if (perfil < 0 || perfil >= static_cast<int>(kPerfisCupom.size()))
        return QString();
    return QString::fromLatin1(kPerfisCupom[static_cast<std::size_t>(perfil)]);
}

const char *PadraoImpressao(std::string_view secao, std::string_view chave)
{
    if (secao == "RELATORIOS") {
        for (const TRelatorio &r : kRelatorios)
            if (chave == r.chave)
                return kTextoEscolha[r.padrao];
        return nullptr;
    }
    const int perfil = perfilDaSecao(secao);
    const bool cozinha = perfil >= 1 && perfil <= 4;
    for (const TChaveImpressao &c : kChavesImpressao) {
        const std::string_view s = c.secao;
        // A profile section matches through its group: "CUPOM_COZINHA2" is profile 2 and finds
        // ATIVA under "COZINHA", while "CUPOM_FISCAL" is 5 and gets null for it. FORMATO gives "1"
        // for GERAL but "3" for a profile, so the section has to be compared along with the key.
        const bool daSecao = s == secao || (perfil >= 0 && s == "CUPOM") || (cozinha && s == "COZINHA");
        if (daSecao && chave == c.chave)
            return c.padrao;
    }
    return nullptr;
}

int LerImpressao(const QString &secao, const QString &chave, int padrao)
{
    // The default stands in for a missing key only: a stored text that is not a number is
    // converted to 0.
    return LoadConfigFile(ArquivoImpressao(), secao, chave, padrao).toInt();
}

int LerImpressao(const QString &secao, const QString &chave)
{
    // The temporary strings live until the call returns, and the result points to a literal in the
    // tables, so it stays valid after them.
    const char *p = PadraoImpressao(secao.toStdString(), chave.toStdString());
    return LerImpressao(secao, chave, p ? QString::fromLatin1(p).toInt() : 0);
}

QString LerImpressaoTexto(const QString &secao, const QString &chave)
{
    const char *p = PadraoImpressao(secao.toStdString(), chave.toStdString());
    return LoadConfigFile(ArquivoImpressao(), secao, chave, QString::fromLatin1(p ? p : "")).toString();
}

QString ChaveRelatorio(const QString &tipo)
{
    const TRelatorio *r = relatorioDoTipo(tipo);
    return r ? QString::fromLatin1(r->chave) : QString();
}

int EscolhaRelatorio(const QString &tipo)
{
    // The kind has to match exactly, upper case included. An unknown one returns 0 without reading
    // the file; a known one without a stored choice takes its table default, so "ETP" gives 2 and
    // "VEN" gives 0.
    const TRelatorio *r = relatorioDoTipo(tipo);
    if (!r)
        return 0;
    return LerImpressao(QStringLiteral("RELATORIOS"), QString::fromLatin1(r->chave), r->padrao);
}
