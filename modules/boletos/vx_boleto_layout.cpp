#include "vx_boleto_layout.h"

#include "vx_boleto_banco.h"

#include "platform/rtl/exceptions.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace vxremessa {

namespace {

constexpr const char *kNomesFontes[] = {
#define VX_FONTE_NOME(nome) #nome,
    VX_FONTES_CNAB(VX_FONTE_NOME)
#undef VX_FONTE_NOME
};
static_assert(std::size(kNomesFontes) == cpFontes);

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

} // namespace

TLayoutCNAB::TLayoutCNAB(const QString &texto, const QString &origem) : m_origem(origem)
{
    static const QRegularExpression cabecalho(
        QStringLiteral(R"(^\[(\w+)\s+(\d+)(?:\s+(\d+))?\](?:\s+(.*))?$)"));
    static const QRegularExpression campo(
        QStringLiteral(R"re(^(\w+)\s+(\d+)\s+(\d+)(?:\s+("[^"]*"|\w+))?$)re"));
    // Constants are kept first and pointed at afterwards: the list does not
    // move once every line is read.
    struct TPendente
    {
        size_t Registro;
        size_t Campo;
        size_t Constante;
    };
    std::vector<TPendente> pendentes;
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    auto recusar = [this](int numero, const QString &motivo) {
        throw rtl::Exception(
            QStringLiteral("Layout de remessa %1, linha %2: %3").arg(m_origem).arg(numero).arg(motivo));
    };
    auto conferir = [this, &recusar](int numero) {
        if (m_registros.empty())
            return;
        const TRegistroLayout &r = m_registros.back();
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
            r.Tamanho = m.captured(2).toInt();
            r.Descricao = (m.capturedLength(4) > 0 ? m.captured(4) : r.Nome).toUtf8();
            r.Fontes = m.capturedLength(3) > 0 ? m.captured(3).toInt() : int(cpFontes);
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
            c = cnab::Fixo(inicio, tamanho, nullptr);
            const QByteArray texto = valor.mid(1, valor.size() - 2).toLatin1();
            if (texto.size() != tamanho)
                recusar(numero, QStringLiteral("a constante tem %1 caracteres e o campo %2")
                                    .arg(texto.size())
                                    .arg(tamanho));
            pendentes.push_back(
                {m_registros.size() - 1, m_registros.back().Campos.size(), m_constantes.size()});
            m_constantes.push_back(texto);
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
            recusar(numero, QStringLiteral("campo inválido: %1").arg(linha));
        }
        m_registros.back().Campos.push_back(c);
    }
    conferir(inicioRegistro);
    for (const TPendente &p : pendentes)
        m_registros[p.Registro].Campos[p.Campo].Fixo = m_constantes[p.Constante].constData();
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

const TLayoutCNAB &LayoutDoBanco(const char *banco)
{
    static std::mutex trava;
    static std::map<std::string, std::unique_ptr<TLayoutCNAB>> lidos;
    const std::lock_guard<std::mutex> guarda(trava);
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
    return LayoutDoBanco(banco).Campos(QString::fromLatin1(registro));
}

std::vector<cnab::TTabelaCNAB> TabelasDoBanco(TLayoutDoBanco layout,
                                              std::initializer_list<cnab::TTabelaCNAB> emCodigo)
{
    std::vector<cnab::TTabelaCNAB> tabelas;
    for (const TRegistroLayout &r : LayoutDoBanco(layout.Banco).Registros())
        tabelas.push_back({r.Descricao.constData(), r.Campos, r.Tamanho, r.Fontes});
    tabelas.insert(tabelas.end(), emCodigo.begin(), emCodigo.end());
    return tabelas;
}

} // namespace vxremessa
