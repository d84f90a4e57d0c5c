#!/usr/bin/env python3
"""Writes fiscal/nfse/nfseconversao_municipios.cpp, the municipality rows held
as code (IBGE code, "Name/UF" text, SIAFI code), from the public list in
data/municipios/municipios.csv.

    scripts/gen-municipios.py           rewrite the generated file
    scripts/gen-municipios.py --check   exit 1 when the committed file is stale

The program holds one fixed edition of the municipality list: 5,566
municipalities with the names and SIAFI codes they had then. The public file
is newer, so the differences are settled here, each with its reason, and the
counts per state are checked before anything is written.
"""

import csv
import re
import sys
import unicodedata
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CSV_MUNICIPIOS = ROOT / "data" / "municipios" / "municipios.csv"
CSV_ESTADOS = ROOT / "data" / "municipios" / "estados.csv"
SAIDA = ROOT / "fiscal" / "nfse" / "nfseconversao_municipios.cpp"

# Municipalities installed after the edition the program holds.
FORA_DA_EDICAO = {
    1504752,  # Mojuí dos Campos/PA
    2206720,  # Nazária/PI
    4212650,  # Pescaria Brava/SC
    4220000,  # Balneário Rincão/SC
    5101837,  # Boa Esperança do Norte/MT
}

# Names as that edition writes them, already spelled: municipalities renamed
# since, and two texts that keep their own irregular spelling.
NOMES = {
    1100130: "Machadinho Doeste",  # the elided D joined to Oeste
    2306306: "Itapage",  # now Itapajé
    2401305: "Campo Grande",  # the file adds the former name, Augusto Severo
    2405306: "Boa Saude",  # the file adds the former name, Januário Cicco
    2410306: "Presidente Juscelino",  # now Serra Caiada
    2513653: "Santarem",  # now Joca Claudino
    2515401: "Serido",  # now São Vicente do Seridó
    2516409: "Campo De Santana",  # now Tacima
    3145455: "Olhos-D Agua",  # now written without the hyphen
    3303807: "Parati",  # now Paraty
    3515004: "Embu",  # now Embu das Artes
    4317103: "Sant  Ana Do Livramento",  # two spaces where the apostrophe stood
    5107008: "Poxoreo",  # now Poxoréu
}

# SIAFI codes of that edition where the public file differs.
SIAFI = {
    2903276: 3077,  # Barrocas/BA: the file gives 1110, a number the edition leaves free
    3102704: 4196,  # Cachoeira de Pajeú/MG: the file gives 4053
    3125507: 5238,  # São Gonçalo do Rio Preto/MG: the file gives 4509
}
# Municipalities without a SIAFI code in that edition.
SEM_SIAFI = {
    4314548,  # Pinto Bandeira/RS: the file gives 1160
}

# Codes that are no IBGE municipality codes but are looked up by name all the
# same. They have no SIAFI code.
ADICIONAIS = [
    (25300, "Goiânia/GO"),
    (28800, "Trindade/GO"),
    (33800, "Aparecida de Goiânia/GO"),
    (530020, "Brazlandia/DF"),
]

# Rows per state in that edition: (names, SIAFI codes).
CONTAGEM = {
    "RO": (52, 52), "AC": (22, 22), "AM": (62, 62), "RR": (15, 15), "PA": (143, 143),
    "AP": (16, 16), "TO": (139, 139), "MA": (217, 217), "PI": (223, 223), "CE": (184, 184),
    "RN": (167, 167), "PB": (223, 223), "PE": (185, 185), "AL": (102, 102), "SE": (75, 75),
    "BA": (417, 417), "MG": (853, 853), "ES": (78, 78), "RJ": (92, 92), "SP": (645, 645),
    "PR": (399, 399), "SC": (293, 293), "RS": (497, 496), "MS": (79, 79), "MT": (141, 141),
    "GO": (246, 246), "DF": (1, 1),
}

MAIOR_SIAFI = 9997


def grafar(nome):
    """Spells a name the way the tables hold it: no diacritics, an apostrophe
    as one space, every word capitalised, single spaces."""
    s = unicodedata.normalize("NFD", nome)
    s = "".join(c for c in s if not unicodedata.combining(c))
    s = re.sub(r"['\u2019\u02bc]", " ", s)
    s = re.sub(r"[A-Za-z]+", lambda m: m.group(0)[0].upper() + m.group(0)[1:].lower(), s)
    s = re.sub(r" +", " ", s).strip()
    if not re.fullmatch(r"[A-Za-z]+(?:[ -][A-Za-z]+)*", s):
        raise SystemExit(f"gen-municipios: cannot spell {nome!r} (got {s!r})")
    return s


def ler():
    with open(CSV_ESTADOS, encoding="utf-8-sig", newline="") as f:
        ufs = {int(r["codigo_uf"]): r["uf"] for r in csv.DictReader(f)}
    linhas = []
    with open(CSV_MUNICIPIOS, encoding="utf-8-sig", newline="") as f:
        for r in csv.DictReader(f):
            ibge = int(r["codigo_ibge"])
            if ibge in FORA_DA_EDICAO:
                continue
            uf = ufs[int(r["codigo_uf"])]
            if ibge // 100000 != int(r["codigo_uf"]):
                raise SystemExit(f"gen-municipios: {ibge} is not a code of {uf}")
            nome = NOMES.get(ibge) or grafar(r["nome"])
            siafi = 0 if ibge in SEM_SIAFI else SIAFI.get(ibge, int(r["siafi_id"]))
            linhas.append((ibge, f"{nome}/{uf}", siafi, uf))
    for falta in (set(NOMES) | set(SIAFI) | SEM_SIAFI) - {l[0] for l in linhas}:
        raise SystemExit(f"gen-municipios: {falta} is not in the file")
    return ufs, sorted(linhas)


def conferir(ufs, linhas):
    for uf, (nomes, siafis) in CONTAGEM.items():
        doestado = [l for l in linhas if l[3] == uf]
        achados = (len(doestado), sum(1 for l in doestado if l[2]))
        if achados != (nomes, siafis):
            raise SystemExit(f"gen-municipios: {uf} has {achados}, expected {(nomes, siafis)}")
    vistos = {}
    for ibge, _, siafi, _ in linhas:
        if siafi and not 1 <= siafi <= MAIOR_SIAFI:
            raise SystemExit(f"gen-municipios: SIAFI {siafi} of {ibge} out of range")
        if siafi in vistos:
            raise SystemExit(f"gen-municipios: SIAFI {siafi} of {ibge} and {vistos[siafi]}")
        if siafi:
            vistos[siafi] = ibge
    textos = [l[1] for l in linhas]
    if len(set(textos)) != len(textos):
        raise SystemExit("gen-municipios: two municipalities with the same text")


def c_texto(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def gerar():
    ufs, linhas = ler()
    conferir(ufs, linhas)

    tabela = [(c, t, 0) for c, t in ADICIONAIS] + [(c, t, s) for c, t, s, _ in linhas]
    faixas = []  # (first, last, begin, end, label)
    inicio = 0
    primeiro_estado = linhas[0][0]
    faixas.append((0, primeiro_estado - 1, 0, len(ADICIONAIS), "additional codes"))
    inicio = len(ADICIONAIS)
    for numero, uf in sorted(ufs.items()):
        doestado = [l for l in linhas if l[3] == uf]
        fim = inicio + len(doestado)
        faixas.append((doestado[0][0], doestado[-1][0], inicio, fim, uf))
        inicio = fim

    out = []
    w = out.append
    w("// Generated by scripts/gen-municipios.py from data/municipios/municipios.csv.")
    w("// Do not edit: change the script and run it again.")
    w('#include "nfseconversao_municipios.h"')
    w("")
    w("namespace nfsemunicipios {")
    w("namespace {")
    w("")
    w(f"constexpr Municipio kMunicipios[{len(tabela)}] = {{")
    for ibge, texto, siafi in tabela:
        w(f"    {{{ibge}, {c_texto(texto)}, {siafi}}},")
    w("};")
    w("")
    w(f"constexpr Faixa kFaixas[{len(faixas)}] = {{")
    for primeiro, ultimo, ini, fim, rotulo in faixas:
        w(f"    // {rotulo}")
        w(f"    {{{primeiro}, {ultimo}, {ini}, {fim}}},")
    w("};")
    w("")
    w("static_assert(emOrdem(kMunicipios));")
    w("static_assert(faixasCoerentes(kMunicipios, kFaixas));")
    w("constexpr TabelaSiafi kIbgePorSiafi = inverterSiafi(kMunicipios);")
    w("")
    w("} // namespace")
    w("")
    for decl, corpo in (("std::span<const Municipio> municipios()", "kMunicipios"),
                        ("std::span<const Faixa> faixas()", "kFaixas"),
                        ("const TabelaSiafi &ibgePorSiafi()", "kIbgePorSiafi")):
        w(decl)
        w("{")
        w(f"    return {corpo};")
        w("}")
        w("")
    w("} // namespace nfsemunicipios")
    return "\n".join(out) + "\n"


def main(argv):
    texto = gerar()
    if argv[1:] == ["--check"]:
        atual = SAIDA.read_text(encoding="utf-8") if SAIDA.exists() else ""
        if atual != texto:
            print(f"gen-municipios: {SAIDA.relative_to(ROOT)} is out of date", file=sys.stderr)
            return 1
        return 0
    if argv[1:]:
        print(__doc__, file=sys.stderr)
        return 2
    SAIDA.write_text(texto, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
