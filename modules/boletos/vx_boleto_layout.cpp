/*
 * Parses a bank's remittance layout text into record tables and serves them by name. The
 * constructor walks the text line by line: a header opens a record, and the field and shared-row
 * lines after it add to the last record opened. A record is checked once the next header or the
 * end of the text closes it, and the tables are built after that. LayoutDoBanco reads a bank's
 * resource under a mutex and keeps the result in a static map, so the spans handed out stay valid.
 * RegistroDoBanco and TabelasDoBanco both go through it.
 */
#include "vx_boleto_layout.h"

#include "vx_boleto_banco.h"
#include "vx_boleto_febraban240.h"

#include "platform/rtl/exceptions.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vxremessa {

namespace {

// The position of a name here is the index FonteDoNome returns for it, so the order of the list is
// the numbering of the sources.
constexpr const char *kNomesFontes[] = {
#define VX_FONTE_NOME(nome) #nome,
    VX_FONTES_CNAB(VX_FONTE_NOME)
#undef VX_FONTE_NOME
};
static_assert(std::size(kNomesFontes) == cpFontes);

// Turns the source word of a field line into its index. A word that reads as a number is the index
// itself, so "3" gives 3 without a look at the names; -1 tells the constructor to refuse the line.
int FonteDoNome(const QString &nome)
{
    bool numero = false;
    const int indice = nome.toInt(&numero);
    if (numero)
        return indice >= 0 ? indice : cpFontes;
    for (int i = 0; i < cpFontes; ++i)
        if (nome == QLatin1String(kNomesFontes[i]))
            return i;
    return -1;
}

// The shared rows a text may name, with the count of their sources (-1: none).
struct TComum
{
    const char *Nome;
    int Fontes;
    // With 0 the line takes no bank, and a value passes only when Fontes is negative: Trailer400
    // refuses one, SemAvalistaQ takes it.
    int Argumentos; // 1: the bank's code; 2: the bank's code and an optional value
};
constexpr TComum kComuns[] = {
    {"SegmentoQ", febraban240::sqFontes, 2},
    {"PagadorQ", febraban240::sqFontes, 1},
    {"SemAvalistaQ", -1, 0},
    {"MultaR", febraban240::srFontes, 1},
    {"SemDebitoAutomaticoR", -1, 0},
    {"TrailerLote", febraban240::tlFontes, 1},
    {"TrailerArquivo", 1, 1},
    {"TrailerArquivoSemContas", 1, 1},
    {"Trailer400", 1, 0},
};

template <typename Linhas> void acrescentar(std::vector<TCampoCNAB> &campos, const Linhas &linhas)
{
    campos.insert(campos.end(), linhas.begin(), linhas.end());
}

// The rows of `nome`; `banco` and `valor` point into the layout's storage.
bool acrescentarComum(std::vector<TCampoCNAB> &campos, const QString &nome, const char *banco,
                      const char *valor)
{
    // A null valor means the line gave none and becomes "0". The names must match kComuns, which
    // the constructor consults first to refuse unknown ones.
    if (nome == QLatin1String("SegmentoQ"))
        acrescentar(campos, febraban240::SegmentoQ(banco, valor ? valor : "0"));
    else if (nome == QLatin1String("PagadorQ"))
        acrescentar(campos, febraban240::PagadorQ(banco));
    else if (nome == QLatin1String("SemAvalistaQ"))
        acrescentar(campos, febraban240::SemAvalistaQ(valor ? valor : "0"));
    else if (nome == QLatin1String("MultaR"))
        acrescentar(campos, febraban240::MultaR(banco));
    else if (nome == QLatin1String("SemDebitoAutomaticoR"))
        acrescentar(campos, febraban240::SemDebitoAutomaticoR());
    else if (nome == QLatin1String("TrailerLote"))
        acrescentar(campos, febraban240::TrailerLote(banco));
    else if (nome == QLatin1String("TrailerArquivo"))
        acrescentar(campos, febraban240::TrailerArquivo(banco));
    else if (nome == QLatin1String("TrailerArquivoSemContas"))
        acrescentar(campos, febraban240::TrailerArquivoSemContas(banco));
    else if (nome == QLatin1String("Trailer400"))
        acrescentar(campos, kTrailer400);
    else
        return false;
    return true;
}

} // namespace

TLayoutCNAB::TLayoutCNAB(const QString &texto, const QString &origem) : m_origem(origem)
{
    static const QRegularExpression cabecalho(
        QStringLiteral(R"(^\[(\w+)\s+(\d+)(?:\s+(\d+))?\](?:\s+(.*))?$)"));
    static const QRegularExpression campo(
        QStringLiteral(R"re(^(\w+)\s+(\d+)\s+(\d+)(?:\s+("[^"]*"|\w+))?$)re"));
    // A word of exactly three digits right after the name is captured as the bank, so "Comum
    // SemAvalistaQ 0" carries a value but "Comum SemAvalistaQ 000" carries a bank and is refused
    // below.
    static const QRegularExpression comum(QStringLiteral(R"(^Comum\s+(\w+)(?:\s+(\d{3}))?(?:\s+(\w+))?$)"));
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    // Throws in every case, and the code after a call depends on that: c is dereferenced and
    // captures are read without another test.
    auto recusar = [this](int numero, const QString &motivo) {
        throw rtl::Exception(
            QStringLiteral("Layout de remessa %1, linha %2: %3").arg(m_origem).arg(numero).arg(motivo));
    };
    // Keeps the bytes a field will point at. A deque leaves its elements in place when it grows at
    // the end, so pointers given out earlier stay good.
    auto guardar = [this](const QByteArray &texto) {
        m_constantes.push_back(texto);
        return m_constantes.back().constData();
    };
    // Closes the last record: turns a count still at -1 into cpFontes, then checks the fields
    // against the length. It must run before a new record is pushed, and it is given the header's
    // line, as a gap belongs to the whole record.
    auto conferir = [this, &recusar](int numero) {
        if (m_registros.empty())
            return;
        TRegistroLayout &r = m_registros.back();
        if (r.Fontes < 0)
            r.Fontes = cpFontes;
        if (!cnab::CamposContiguos(r.Campos, r.Tamanho, r.Fontes))
            recusar(numero, QStringLiteral("os campos do registro %1 não cobrem as %2 posições sem falha nem "
                                           "sobreposição")
                                .arg(r.Nome)
                                .arg(r.Tamanho));
    };
    int numero = 0;
    int inicioRegistro = 0;
    for (const QString &bruta : linhas) {
        ++numero;
        const QString linha = bruta.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char('#')))
            continue;
        if (linha.startsWith(QLatin1Char('['))) {
            const auto m = cabecalho.match(linha);
            if (!m.hasMatch())
                recusar(numero, QStringLiteral("cabeçalho de registro inválido: %1").arg(linha));
            conferir(inicioRegistro);
            TRegistroLayout r;
            r.Nome = m.captured(1);
            r.Descricao = (m.capturedLength(4) > 0 ? m.captured(4) : r.Nome).toUtf8();
            r.Tamanho = m.captured(2).toInt();
            r.Fontes = m.capturedLength(3) > 0 ? m.captured(3).toInt() : -1;
            if (r.Tamanho != 240 && r.Tamanho != 400)
                recusar(
                    numero,
                    QStringLiteral("o registro %1 tem %2 posições (240 ou 400)").arg(r.Nome).arg(r.Tamanho));
            if (Registro(r.Nome))
                recusar(numero, QStringLiteral("o registro %1 aparece duas vezes").arg(r.Nome));
            m_registros.push_back(std::move(r));
            inicioRegistro = numero;
            continue;
        }
        if (m_registros.empty())
            recusar(numero, QStringLiteral("campo fora de um registro"));
        TRegistroLayout &registro = m_registros.back();
        if (linha.startsWith(QLatin1String("Comum "))) {
            const auto m = comum.match(linha);
            const TComum *c = nullptr;
            // c stays null both when the line does not fit the pattern and when the name is
            // unknown, so the single test below refuses either.
            for (const TComum &k : kComuns)
                if (m.hasMatch() && m.captured(1) == QLatin1String(k.Nome))
                    c = &k;
            const bool comBanco = m.capturedLength(2) > 0;
            const bool comValor = m.capturedLength(3) > 0;
            if (!c || comBanco != (c->Argumentos > 0) ||
                (comValor && c->Argumentos != 2 && c->Argumentos != 0) ||
                (comValor && c->Argumentos == 0 && c->Fontes >= 0))
                recusar(numero, QStringLiteral("linhas comuns inválidas: %1").arg(linha));
            const char *banco = comBanco ? guardar(m.captured(2).toLatin1()) : nullptr;
            const char *valor = comValor ? guardar(m.captured(3).toLatin1()) : nullptr;
            acrescentarComum(registro.Campos, m.captured(1), banco, valor);
            // A count in the header wins; otherwise the first shared rows with a count set it, and
            // later ones leave it alone.
            if (registro.Fontes < 0 && c->Fontes >= 0)
                registro.Fontes = c->Fontes;
            continue;
        }
        const auto m = campo.match(linha);
        if (!m.hasMatch())
            recusar(numero, QStringLiteral("campo inválido: %1").arg(linha));
        const QString tipo = m.captured(1);
        const int inicio = m.captured(2).toInt();
        const int tamanho = m.captured(3).toInt();
        const QString valor = m.captured(4);
        const bool temValor = !valor.isEmpty();
        const bool constante = valor.startsWith(QLatin1Char('"'));
        TCampoCNAB c;
        if (tipo == QLatin1String("Fixo") && constante) {
            // Drops the quotes and goes to Latin-1, one byte a character, so the size compares
            // with the width in positions: "02100000" with its quotes is 10 characters and leaves
            // 8.
            const QByteArray texto = valor.mid(1, valor.size() - 2).toLatin1();
            if (texto.size() != tamanho)
                recusar(numero, QStringLiteral("a constante tem %1 caracteres e o campo %2")
                                    .arg(texto.size())
                                    .arg(tamanho));
            c = cnab::Fixo(inicio, tamanho, guardar(texto));
        } else if ((tipo == QLatin1String("Zeros") || tipo == QLatin1String("Brancos")) && !temValor) {
            c = tipo == QLatin1String("Zeros") ? cnab::Zeros(inicio, tamanho)
                                               : cnab::Brancos(inicio, tamanho);
        } else if (temValor && !constante) {
            const int fonte = FonteDoNome(valor);
            if (fonte < 0)
                recusar(numero, QStringLiteral("fonte desconhecida: %1").arg(valor));
            if (tipo == QLatin1String("Num"))
                c = cnab::Num(inicio, tamanho, fonte);
            else if (tipo == QLatin1String("NumBrancos"))
                c = cnab::NumBrancos(inicio, tamanho, fonte);
            else if (tipo == QLatin1String("Txt"))
                c = cnab::Txt(inicio, tamanho, fonte);
            else if (tipo == QLatin1String("Exato"))
                c = cnab::Exato(inicio, tamanho, fonte);
            else
                recusar(numero, QStringLiteral("tipo de campo desconhecido: %1").arg(tipo));
        } else {
            // Reached by a kind that lacks its source or constant, and by a quoted constant on a
            // kind other than Fixo.
            recusar(numero, QStringLiteral("campo inválido: %1").arg(linha));
        }
        registro.Campos.push_back(c);
    }
    conferir(inicioRegistro);
    // Runs after the last push: each table takes a pointer to its record's own description, so
    // m_registros must not change from here on.
    for (const TRegistroLayout &r : m_registros)
        m_tabelas.push_back({r.Descricao.constData(), r.Campos, r.Tamanho, r.Fontes});
}

const TRegistroLayout *TLayoutCNAB::Registro(QStringView nome) const
{
    for (const TRegistroLayout &r : m_registros)
        if (r.Nome == nome)
            return &r;
    return nullptr;
}

std::span<const TCampoCNAB> TLayoutCNAB::Campos(QStringView nome) const
{
    const TRegistroLayout *r = Registro(nome);
    if (!r)
        throw rtl::Exception(
            QStringLiteral("O layout de remessa %1 não tem o registro %2.").arg(m_origem, nome));
    return r->Campos;
}

// The lock is held while the text is read, so two threads asking for the same bank parse it once.
// The reference outlives the lock, as a filled entry is not replaced or erased.
const TLayoutCNAB &LayoutDoBanco(const char *banco)
{
    static std::mutex trava;
    static std::map<std::string, std::unique_ptr<TLayoutCNAB>> lidos;
    const std::lock_guard<std::mutex> guarda(trava);
    // Creates an empty entry on first use. When the file is not there or its text is refused, the
    // exception leaves the entry empty and the next call tries again.
    std::unique_ptr<TLayoutCNAB> &layout = lidos[banco];
    if (!layout) {
        const QString origem = QStringLiteral(":/boletos/layouts/%1.cnab").arg(QLatin1String(banco));
        QFile arquivo(origem);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw rtl::Exception(QStringLiteral("O layout de remessa %1 não está no programa.").arg(origem));
        layout = std::make_unique<TLayoutCNAB>(QString::fromUtf8(arquivo.readAll()), origem);
    }
    return *layout;
}

std::span<const TCampoCNAB> RegistroDoBanco(const char *banco, const char *registro)
{
    // Asked for every record of every title: the name is compared as it
    // stands, with no text made of it.
    const TLayoutCNAB &layout = LayoutDoBanco(banco);
    for (const TRegistroLayout &r : layout.Registros())
        if (r.Nome == QLatin1StringView(registro))
            return r.Campos;
    // Reached only when no name matched, so Campos finds nothing either and raises the exception
    // that names the layout and the record.
    return layout.Campos(QString::fromLatin1(registro));
}

std::span<const cnab::TTabelaCNAB> TabelasDoBanco(TLayoutDoBanco layout)
{
    return LayoutDoBanco(layout.Banco).Tabelas();
}

} // namespace vxremessa
