/*
 * Parses tab-separated text files from the Qt resources and serves their rows by bank and table.
 * The first lookup loads and checks the files together, so one malformed file makes a lookup for
 * another bank throw as well. Textos finds the bank's file, then its table, and returns a view of
 * the rows; OcorrenciasDosTextos builds typed occurrences on top of it. The rows point into
 * buffers owned by a static map, which keeps them valid after the call returns.
 */
#include "raduboleto_textos.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <stdexcept>
#include <string_view>

namespace {

// Functions, not constants: a lookup must not depend on the order in which
// units are initialised.
QString pastaTextos()
{
    return QStringLiteral(":/boleto/textos/");
}

QString extensaoTextos()
{
    return QStringLiteral(".tsv");
}

[[noreturn]] void falhar(const QString &mensagem)
{
    throw std::logic_error(mensagem.toStdString());
}

// Every file, read on first use (a file that fails is read again, and fails
// again, at the next lookup). Keyed by the bank's name as the code writes it,
// so a lookup builds no string.
const std::map<std::string, cnab::TArquivoTextos, std::less<>> &arquivos()
{
    // A local static is initialised once even when threads race for the first lookup. The
    // transparent std::less<> is what lets find take a string_view.
    static const std::map<std::string, cnab::TArquivoTextos, std::less<>> lidos = [] {
        std::map<std::string, cnab::TArquivoTextos, std::less<>> r;
        for (const QString &banco : cnab::ArquivosDeTextos()) {
            QFile f(pastaTextos() + banco + extensaoTextos());
            if (!f.open(QIODevice::ReadOnly))
                falhar(QStringLiteral("Arquivo de textos %1 ilegível").arg(f.fileName()));
            r.try_emplace(banco.toStdString(), f.readAll(), f.fileName());
        }
        return r;
    }();
    return lidos;
}

const cnab::TArquivoTextos &arquivo(std::string_view banco)
{
    const auto &todos = arquivos();
    const auto it = todos.find(banco);
    if (it == todos.end())
        falhar(QStringLiteral("Arquivo de textos %1%2%3 não encontrado")
                   .arg(pastaTextos(), QString::fromUtf8(banco.data(), qsizetype(banco.size())),
                        extensaoTextos()));
    return it->second;
}

} // namespace

namespace cnab {

// Cuts a private copy in place, writing terminators over tabs and line breaks, so the rows are
// pointers and need no string of their own. The buffer is on the heap and keeps its address if the
// object is moved.
TArquivoTextos::TArquivoTextos(const QByteArray &dados, const QString &nome)
    : dados_(std::make_unique<char[]>(static_cast<size_t>(dados.size()) + 1))
{
    char *p = dados_.get();
    std::memcpy(p, dados.constData(), static_cast<size_t>(dados.size()));
    // Ends a last line that has no line break; the strlen and strchr calls below rely on it.
    p[dados.size()] = '\0';
    const char *fim = p + dados.size();
    int numero = 0;
    while (p < fim) {
        ++numero;
        char *linha = p;
        char *quebra = static_cast<char *>(std::memchr(p, '\n', static_cast<size_t>(fim - p)));
        char *fimLinha = quebra ? quebra : p + std::strlen(p);
        p = quebra ? quebra + 1 : const_cast<char *>(fim);
        *fimLinha = '\0';
        // Skipped lines are already counted, so the number in an error is the one an editor shows.
        if (*linha == '\0' || *linha == '#')
            continue;
        const auto malformada = [&](const char *porque) {
            falhar(QStringLiteral("Arquivo de textos %1, linha %2: %3")
                       .arg(nome)
                       .arg(numero)
                       .arg(QString::fromUtf8(porque)));
        };
        // Checked before the split, since a carriage return at the end of the line would otherwise
        // become part of the text.
        if (std::strchr(linha, '\r'))
            malformada("retorno de carro (o arquivo deve ter quebras de linha Unix)");
        char *codigo = std::strchr(linha, '\t');
        char *texto = codigo ? std::strchr(codigo + 1, '\t') : nullptr;
        // Exactly two tabs pass: "A<TAB>02<TAB>Texto" becomes table "A", code "02" and text
        // "Texto".
        if (!texto || std::strchr(texto + 1, '\t'))
            malformada("a linha deve ter três campos (tabela, código e texto) separados por tabulação");
        *codigo++ = '\0';
        *texto++ = '\0';
        if (!*linha || !*codigo || !*texto)
            malformada("tabela, código ou texto vazio");
        // Rows of one table need not be adjacent in the file; they gather here in file order. A
        // table is created just before its first row, so one that exists is not empty.
        auto it = tabelas_.find(std::string_view(linha));
        if (it == tabelas_.end())
            it = tabelas_.emplace(linha, std::vector<TMotivoCNAB>{}).first;
        it->second.push_back({codigo, texto});
    }
}

const std::vector<TMotivoCNAB> *TArquivoTextos::Tabela(const char *nome) const
{
    const auto it = tabelas_.find(std::string_view(nome));
    return it == tabelas_.end() ? nullptr : &it->second;
}

// The names come in the map's sorted order, not in the file's.
QStringList TArquivoTextos::Tabelas() const
{
    QStringList r;
    for (const auto &[nome, linhas] : tabelas_)
        r << QString::fromStdString(nome);
    return r;
}

QStringList ArquivosDeTextos()
{
    QStringList r;
    for (const QString &f :
         QDir(pastaTextos()).entryList({QStringLiteral("*") + extensaoTextos()}, QDir::Files, QDir::Name))
        r << f.chopped(extensaoTextos().size());
    return r;
}

QStringList TabelasDeTextos(const QString &banco)
{
    return arquivo(banco.toStdString()).Tabelas();
}

std::span<const TMotivoCNAB> Textos(TTabelaTextos tabela)
{
    const std::vector<TMotivoCNAB> *linhas = arquivo(tabela.Banco).Tabela(tabela.Tabela);
    if (!linhas)
        falhar(QStringLiteral("Tabela %1 não encontrada no arquivo de textos %2")
                   .arg(QString::fromLatin1(tabela.Tabela), QString::fromLatin1(tabela.Banco)));
    return *linhas;
}

std::vector<TOcorrenciaCNAB>
OcorrenciasDosTextos(const char *banco, std::initializer_list<std::pair<TFormatoCNAB, const char *>> tabelas)
{
    std::vector<TOcorrenciaCNAB> r;
    for (const auto &[formato, nome] : tabelas)
        for (const TMotivoCNAB &m : Textos({banco, nome})) {
            bool ok = false;
            // The number drops leading zeros, so "02" gives 2, while a code with letters such as
            // "A1" is refused.
            const int codigo = QByteArray(m.Codigo).toInt(&ok);
            if (!ok)
                falhar(QStringLiteral("Código %1 da tabela %2 do arquivo de textos %3 não é um número")
                           .arg(QString::fromUtf8(m.Codigo), QString::fromLatin1(nome),
                                QString::fromLatin1(banco)));
            r.push_back({formato, codigo, toTipoOcorrenciaNenhum, m.Texto});
        }
    return r;
}

} // namespace cnab
