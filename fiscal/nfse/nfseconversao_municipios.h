#pragma once
// Municipality rows behind NomeMunicipioPorIbge, SiafiPorIbge and
// IbgePorSiafi. The rows live in nfseconversao_municipios.cpp, which
// scripts/gen-municipios.py writes from data/municipios/municipios.csv; edit
// the script, not the generated file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace nfsemunicipios {

// One municipality: IBGE code, "Name/UF" text (UTF-8) and SIAFI code, 0 where
// the municipality has none.
struct Municipio
{
    int32_t ibge;
    const char *nome;
    int16_t siafi;
};

// A block of rows selected by an inclusive range of IBGE codes: rows
// [inicio, fim) of the municipality table.
struct Faixa
{
    int32_t primeiro;
    int32_t ultimo;
    int16_t inicio;
    int16_t fim;
};

// The largest SIAFI code; the SIAFI table is indexed from 0 to it.
inline constexpr int kMaiorSiafi = 9997;
inline constexpr int32_t kSemMunicipio = -1;
using TabelaSiafi = std::array<int32_t, kMaiorSiafi + 1>;

// All rows in ascending IBGE order: the four additional codes first, then the
// states, Federal District last.
std::span<const Municipio> municipios();

// The blocks in the order they are tested. The last one is the Federal
// District: it has no range test of its own and takes every code that no
// other block's range holds.
std::span<const Faixa> faixas();

// IBGE code by SIAFI code, kSemMunicipio where no municipality bears it.
const TabelaSiafi &ibgePorSiafi();

// Rows strictly ascending by IBGE code, so a block can be searched by halving.
template <std::size_t N>
constexpr bool emOrdem(const Municipio (&rows)[N])
{
    for (std::size_t i = 1; i < N; ++i) {
        if (rows[i - 1].ibge >= rows[i].ibge)
            return false;
    }
    return true;
}

// Every block holds exactly the rows inside its range, the blocks follow one
// another without gaps in the row table and their ranges ascend without
// overlapping. The last block (no range test) must lie above all others.
template <std::size_t N, std::size_t F>
constexpr bool faixasCoerentes(const Municipio (&rows)[N], const Faixa (&blocos)[F])
{
    int16_t proximo = 0;
    for (std::size_t b = 0; b < F; ++b) {
        const Faixa &f = blocos[b];
        if (f.inicio != proximo || f.fim < f.inicio || f.primeiro > f.ultimo)
            return false;
        if (b > 0 && f.primeiro <= blocos[b - 1].ultimo)
            return false;
        for (int16_t i = f.inicio; i < f.fim; ++i) {
            if (rows[i].ibge < f.primeiro || rows[i].ibge > f.ultimo)
                return false;
        }
        proximo = f.fim;
    }
    return proximo == static_cast<int16_t>(N);
}

// The SIAFI table as the exact inverse of the rows' SIAFI codes. A code held
// by two municipalities, or one outside 1..kMaiorSiafi, stops the build.
template <std::size_t N>
constexpr TabelaSiafi inverterSiafi(const Municipio (&rows)[N])
{
    TabelaSiafi t{};
    for (auto &v : t)
        v = kSemMunicipio;
    for (const Municipio &m : rows) {
        if (m.siafi == 0)
            continue;
        if (m.siafi < 1 || m.siafi > kMaiorSiafi)
            throw "SIAFI code out of range";
        if (t[m.siafi] != kSemMunicipio)
            throw "SIAFI code held by two municipalities";
        t[m.siafi] = m.ibge;
    }
    return t;
}

} // namespace nfsemunicipios
