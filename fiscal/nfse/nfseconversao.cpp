#include "nfseconversao.h"

#include "nfseconversao_municipios.h"
#include "platform/rtl/exceptions.h"

#include <algorithm>
#include <optional>

namespace {

using namespace nfsemunicipios;

// The row of an IBGE code: the first block whose range holds the code is
// searched, the Federal District block when none does.
const Municipio *localizar(int32_t codigo)
{
    const std::span<const Faixa> blocos = faixas();
    const Faixa *bloco = &blocos.back();
    for (const Faixa &f : blocos.first(blocos.size() - 1)) {
        if (codigo >= f.primeiro && codigo <= f.ultimo) {
            bloco = &f;
            break;
        }
    }
    const auto linhas = municipios().subspan(bloco->inicio, bloco->fim - bloco->inicio);
    const auto it = std::lower_bound(linhas.begin(), linhas.end(), codigo,
                                     [](const Municipio &m, int32_t c) { return m.ibge < c; });
    return it != linhas.end() && it->ibge == codigo ? &*it : nullptr;
}

int digitoHex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// A code text read as a 64-bit integer, as the providers' documents have
// always been read: spaces (only the space itself) before an optional sign,
// then decimal digits, or up to 16 significant hexadecimal digits behind "$",
// "x", "X", "0x" or "0X" taken as a two's-complement pattern. Nothing may
// follow the digits. No value for anything else or for a decimal number
// outside the 64-bit range.
std::optional<int64_t> lerInteiro(const QString &s)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && s[i] == u' ')
        ++i;
    bool negativo = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negativo = s[i] == u'-';
        ++i;
    }
    bool hexadecimal = false;
    if (i < n && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
        hexadecimal = true;
        ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hexadecimal = true;
        i += 2;
    }

    const qsizetype primeiroDigito = i;
    uint64_t valor = 0;
    if (hexadecimal) {
        int significativos = 0;
        for (int d; i < n && (d = digitoHex(s[i])) >= 0; ++i) {
            if (valor != 0 || d != 0)
                ++significativos;
            if (significativos > 16)
                return std::nullopt;
            valor = valor << 4 | static_cast<uint64_t>(d);
        }
    } else {
        // The magnitude of the smallest value is one more than the largest.
        const uint64_t limite = negativo ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
        for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i) {
            const uint64_t d = s[i].unicode() - u'0';
            if (valor > (limite - d) / 10)
                return std::nullopt;
            valor = valor * 10 + d;
        }
    }
    if (i == primeiroDigito || i != n)
        return std::nullopt;
    return static_cast<int64_t>(negativo ? uint64_t{0} - valor : valor);
}

} // namespace

QString NomeMunicipioPorIbge(int32_t codigo)
{
    const Municipio *m = localizar(codigo);
    return m ? QString::fromUtf8(m->nome) : QString();
}

QString IbgePorSiafi(const QString &codigo)
{
    const std::optional<int64_t> valor = lerInteiro(codigo);
    if (!valor)
        throw rtl::EConvertError(QStringLiteral("''%1'' is not a valid integer value").arg(codigo));
    const int32_t ibge = *valor >= 0 && *valor <= kMaiorSiafi ? ibgePorSiafi()[*valor] : kSemMunicipio;
    return QString::number(ibge);
}

QString SiafiPorIbge(int32_t codigo)
{
    const Municipio *m = localizar(codigo);
    if (m && m->siafi != 0)
        return QStringLiteral("%1").arg(m->siafi, 4, 10, QLatin1Char('0'));
    // Codes small enough to be SIAFI codes already pass through unchanged.
    return codigo <= 9999 ? QString::number(codigo) : QString();
}
