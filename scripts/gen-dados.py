#!/usr/bin/env python3
"""Writes the data files delivered beside the program, from the public tables
in data/:

    municipios_ibge.ini  from data/municipios (estados.csv, municipios.csv)
    paises_bacen.ini     from data/paises/paises.csv
    CEST.INI             from data/cest/cest.csv and data/ncm/ncm.csv

    scripts/gen-dados.py OUT_DIR

The build runs it (the files are not kept in the repository). Like every INI
file of the program they are Windows-1252 text with CR LF line ends.

municipios_ibge.ini: a section "UF_" + state abbreviation with COD_IBGE the
two-digit state code, and a section "UF" + state code + "-" + the name as the
lookup normalises it (accents replaced, "&" as "E", only letters, digits,
blanks and hyphens kept, upper case) with COD_IBGE the seven-digit code.

paises_bacen.ini: one section per country in force (listed in the NF-e table
and not ended), named by the country, with CODIGO its four-digit code.

CEST.INI: one section per eight-digit NCM code that some CEST item covers,
named by the code, with one key per CEST code and its description as value.
"""

import csv
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DADOS = ROOT / "data"

# The accent table of the program's RemoveAcento, character for character.
ACENTOS = "àèìòùâêîôûãõáéíóúçäëïöüÀÈÌÒÙÂÊÎÔÛÃÕÁÉÍÓÚÇÄËÏÖÜ&"
SEM_ACENTOS = "aeiouaeiouaoaeioucaeiouAEIOUAEIOUAOAEIOUCAEIOUE"
assert len(ACENTOS) == len(SEM_ACENTOS)
TROCA = str.maketrans(ACENTOS, SEM_ACENTOS)


def nome_cidade(nome):
    """The name as GetMunicipioIBGE writes it in the section name."""
    trocado = nome.translate(TROCA)
    mantido = "".join(c for c in trocado if ("A" <= c <= "Z") or ("a" <= c <= "z") or ("0" <= c <= "9") or c in " -")
    return mantido.strip().upper().strip()


def ler_csv(caminho):
    with caminho.open(encoding="utf-8-sig", newline="") as f:
        return list(csv.DictReader(f))


def ini(secoes):
    linhas = []
    for nome, chaves in secoes:
        linhas.append(f"[{nome}]")
        for chave, valor in chaves:
            linhas.append(f"{chave}={valor}")
        linhas.append("")
    return "\r\n".join(linhas).encode("cp1252")


def municipios():
    estados = ler_csv(DADOS / "municipios" / "estados.csv")
    uf_de = {}
    secoes = []
    for e in sorted(estados, key=lambda e: e["uf"]):
        uf_de[e["codigo_uf"]] = e["uf"]
        secoes.append((f"UF_{e['uf']}", [("COD_IBGE", e["codigo_uf"])]))
    vistos = {}
    for m in sorted(ler_csv(DADOS / "municipios" / "municipios.csv"), key=lambda m: m["codigo_ibge"]):
        if m["codigo_uf"] not in uf_de:
            raise SystemExit(f"gen-dados: {m['codigo_ibge']} names no known state")
        secao = f"UF{m['codigo_uf']}-{nome_cidade(m['nome'])}"
        if secao in vistos:
            raise SystemExit(f"gen-dados: {m['codigo_ibge']} and {vistos[secao]} give the same section {secao}")
        vistos[secao] = m["codigo_ibge"]
        secoes.append((secao, [("COD_IBGE", m["codigo_ibge"])]))
    return ini(secoes)


def paises():
    secoes = []
    vistos = set()
    for p in ler_csv(DADOS / "paises" / "paises.csv"):
        if p["na_tabela_nt2018003"] != "S" or p["data_fim"]:
            continue
        nome = p["nome"]
        if nome in vistos or "[" in nome or "]" in nome:
            raise SystemExit(f"gen-dados: country name {nome!r} cannot be a section")
        vistos.add(nome)
        secoes.append((nome, [("CODIGO", p["codigo"])]))
    return ini(secoes)


def cest():
    itens = []
    for c in ler_csv(DADOS / "cest" / "cest.csv"):
        descricao = " ".join(c["descricao"].split())
        itens.append((c["cest"], c["ncm_prefixos"].split(), descricao))
    ncms = [n["codigo"] for n in ler_csv(DADOS / "ncm" / "ncm.csv") if n["nivel"] == "8"]
    por_prefixo = {}
    for item in itens:
        for p in set(item[1]):
            por_prefixo.setdefault(p, []).append(item)
    secoes = []
    for ncm in sorted(set(ncms)):
        achados = {item[0]: item for k in range(1, 9) for item in por_prefixo.get(ncm[:k], [])}
        if achados:
            secoes.append((ncm, [(codigo, achados[codigo][2]) for codigo in sorted(achados)]))
    return ini(secoes)


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    saida = Path(argv[1])
    saida.mkdir(parents=True, exist_ok=True)
    for nome, gerar in (("municipios_ibge.ini", municipios), ("paises_bacen.ini", paises), ("CEST.INI", cest)):
        (saida / nome).write_bytes(gerar())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
