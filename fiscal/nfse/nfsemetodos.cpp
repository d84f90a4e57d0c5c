/*
 * Describes the NFS-e web-service operations in one table, from which the service name, display
 * name and schema group are looked up. Going from an operation to its texts indexes the table by
 * ordinal, which a compile-time check on the row order makes possible. Going from a service name
 * back to the operation searches columns derived from the same table. The schema version
 * conversions and the long NFS-e name stand apart from it.
 */
#include "nfsemetodos.h"

#include "platform/rtl/formatting.h"

namespace {

using enum TSchemaNFSe;
using enum TVersaoNFSe;

struct TLinhaMetodo
{
    MetodoNFSe metodo;
    QStringView servico;
    QStringView descricao;
    TSchemaNFSe schema;
};

constexpr TLinhaMetodo kMetodos[] = {
    {mnRecepcaoLote, u"NfseRecepcaoLote", u"Enviar Lote", schNFSe},
    {mnConsultaLote, u"NfseConsultaLote", u"Consultar Lote", schConsNFSe},
    {mnConsultaNfseRps, u"NfseConsultaNfseRps", u"Consultar NFS-e por RPS", schConsNFSe},
    {mnConsultaSitLoteRps, u"NfseConsultaSitLoteRps", u"Consultar Situação do Lote", schConsNFSe},
    {mnConsultaNfse, u"NfseConsultaNfse", u"Consultar NFS-e", schConsNFSe},
    {mnCancelaNfse, u"NfseCancelaNfse", u"Cancelar NFS-e", schCancNFSe},
    {mnGerar, u"NfseGerar", u"Gerar", schNFSe},
    {mnRecepcaoLoteSincrono, u"NfseRecepcaoLoteSincrono", u"Enviar Lote - Síncrono", schNFSe},
    {mnSubstituiNfse, u"NfseSubstituiNfse", u"Substituir NFS-e", schSubNFSe},
    {mnAbrirSessao, u"NfseAbrirSessao", u"Abrir Sessão", schAbrirSessao},
    {mnFecharSessao, u"NfseFecharSessao", u"Fechar Sessão", schFecharSessao},
};
constexpr std::size_t kQtdMetodos = std::size(kMetodos);

// Linha indexes kMetodos by ordinal, so a misplaced row would silently give another operation's
// texts. The count test also demands a row for each ordinal up to mnFecharSessao, which has to
// remain the last member.
constexpr bool EmOrdem()
{
    for (std::size_t i = 0; i < kQtdMetodos; ++i)
        if (static_cast<std::size_t>(kMetodos[i].metodo) != i)
            return false;
    return kQtdMetodos == mnFecharSessao + 1;
}
static_assert(EmOrdem(), "operation rows must follow the ordinal order");

// StrToEnumerado searches two parallel arrays, so the columns are copied out of kMetodos at
// compile time instead of being kept by hand.
struct TColunasServico
{
    QStringView servicos[kQtdMetodos];
    MetodoNFSe valores[kQtdMetodos];
};

constexpr TColunasServico kServicos = [] {
    TColunasServico c{};
    for (std::size_t i = 0; i < kQtdMetodos; ++i) {
        c.servicos[i] = kMetodos[i].servico;
        c.valores[i] = kMetodos[i].metodo;
    }
    return c;
}();

constexpr QStringView kCodVersao[] = {u"1.00", u"1.10", u"2.00"};
constexpr TVersaoNFSe kValVersao[] = {ve100, ve110, ve200};

const TLinhaMetodo *Linha(MetodoNFSe m)
{
    // The cast to an unsigned type turns a negative ordinal into a huge one, so one comparison
    // rejects both ends; callers must check for null.
    return static_cast<std::size_t>(m) < kQtdMetodos ? &kMetodos[m] : nullptr;
}

// Decimal text padded with zeros on the left to the width, or its first
// characters when longer.
QString Numero(int64_t valor, int largura)
{
    // The last argument makes longer texts be cut, which keeps the field width fixed: 7 in width 2
    // gives "07", and 123 gives "12".
    return QString::number(valor).rightJustified(largura, QLatin1Char('0'), true);
}

} // namespace

QString MetodoNFSeToServico(MetodoNFSe metodo)
{
    const TLinhaMetodo *l = Linha(metodo);
    return l ? l->servico.toString() : QString();
}

MetodoNFSe ServicoToMetodoNFSe(bool &ok, const QString &servico)
{
    return StrToEnumerado(ok, servico, kServicos.servicos, kServicos.valores);
}

QString MetodoNFSeToDescricao(MetodoNFSe metodo)
{
    const TLinhaMetodo *l = Linha(metodo);
    return l ? l->descricao.toString() : QString();
}

TSchemaNFSe MetodoNFSeToSchema(MetodoNFSe metodo)
{
    const TLinhaMetodo *l = Linha(metodo);
    return l ? l->schema : schErro;
}

QString SchemaNFSeToStr(TSchemaNFSe schema)
{
    // Drops the three letters of "sch", so each schema member's name has to keep a prefix of that
    // length.
    return NomeEnumeradoNFSe(schema).mid(3);
}

QString ServicoToSchemaNFSe(const QString &servico)
{
    bool ok = false;
    const MetodoNFSe m = ServicoToMetodoNFSe(ok, servico);
    // ok must be tested because a failed search returns mnRecepcaoLote, which would pass for a
    // real service with schema "NFSe".
    return ok ? SchemaNFSeToStr(MetodoNFSeToSchema(m)) : QString();
}

TVersaoNFSe StrToVersaoNFSe(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodVersao, kValVersao);
}

double VersaoNFSeToDbl(TVersaoNFSe versao)
{
    switch (versao) {
    case ve100:
        return 1.0;
    case ve110:
        return 1.1;
    case ve200:
        return 2.0;
    }
    return 0;
}

QString GerarNomeNFSe(int codigoUF, const QDateTime &dataEmissao, const QString &cnpj, int modelo,
                      int64_t numero)
{
    // The CNPJ is neither padded nor cut, so its length shifts the model and number after it; with
    // 14 digits the name has 2 + 4 + 14 + 2 + 15 = 37 characters.
    return Numero(codigoUF, 2) + rtl::FormatDateTime(QStringLiteral("yymm"), dataEmissao) + cnpj +
           Numero(modelo, 2) + Numero(numero, 15);
}
