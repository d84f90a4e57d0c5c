#!/usr/bin/env python3
"""Writes fiscal/dfe/servicos/DIReVUdUvizeduz.ini, the built-in service table
of the NF-e and NFC-e web services, from the public data in
data/nfe-webservices.

    scripts/gen-servicos-nfe.py           rewrite the generated file
    scripts/gen-servicos-nfe.py --check   exit 1 when the committed file is stale

Sections are model + "_" + authorizer + "_" + environment letter ("NFe_SP_P",
"NFCe_RS_H", "NFe_SVC-AN_H"). Keys are the service name + "_" + the version
with two decimals; the NFC-e QR-code and consultation addresses have no
version. A state that another authorizer serves gets "Usar=" that
authorizer's section (keeping its own NFC-e addresses). "WSDL" and
"SoapAction" name the sections holding the WSDL namespace and the SOAP action
of each service: the shared "WSDL_V4"/"SOAP_V4", or a section of the
authorizer's own where its operations or methods differ.
"""

import json
import sys
import xml.etree.ElementTree as ET
from collections import Counter, OrderedDict
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DADOS = ROOT / "data" / "nfe-webservices"
SAIDA = ROOT / "fiscal" / "dfe" / "servicos" / "DIReVUdUvizeduz.ini"

MODELOS = (("55", "NFe", "wsnfe_4.00_mod55.xml"), ("65", "NFCe", "wsnfe_4.00_mod65.xml"))
AMBIENTES = (("producao", "P", "1"), ("homologacao", "H", "2"))
WSDL_BASE = "http://www.portalfiscal.inf.br/nfe/wsdl/"

# Element names of the data that the program's services call otherwise.
NOMES_SERVICO = {
    "CscNFCe": "AdministrarCSCNFCe",
    "RecepcaoEPEC": "EventoEPEC",
    "NfeDistribuicaoDFe": "NFeDistribuicaoDFe",
}
# Addresses without a version: the element's version is the QR-code layout.
SEM_VERSAO = {"NfeConsultaQR": "URL-QRCode"}
# Shared contingency authorizers are written with a dash.
AUTORIZADORES = {"SVCAN": "SVC-AN", "SVCRS": "SVC-RS"}


def autorizador(sigla):
    return AUTORIZADORES.get(sigla, sigla)


def versao(texto):
    return "%.2f" % float(texto)


def falha(msg):
    sys.exit("gen-servicos-nfe: " + msg)


def ler_modelo(arquivo):
    """{sigla: {amb letter: [(key, url, operation, method)]}} in file order."""
    arvore = ET.parse(DADOS / arquivo)
    resultado = OrderedDict()
    for uf in arvore.getroot().findall("UF"):
        sigla = uf.findtext("sigla").strip()
        if sigla in resultado:
            falha("%s: sigla %s repetida" % (arquivo, sigla))
        resultado[sigla] = {}
        for amb, letra, _ in AMBIENTES:
            linhas = []
            vistos = {}
            no = uf.find(amb)
            for el in (no if no is not None else []):
                url = (el.text or "").strip()
                if not url:
                    continue
                if el.tag in SEM_VERSAO:
                    chave, op, metodo = SEM_VERSAO[el.tag], None, None
                else:
                    nome = NOMES_SERVICO.get(el.tag, el.tag)
                    chave = nome + "_" + versao(el.get("version"))
                    op, metodo = el.get("operation"), el.get("method")
                if chave in vistos:
                    if vistos[chave] != url:
                        falha("%s %s %s: %s com dois endereços" % (arquivo, sigla, amb, chave))
                    continue
                vistos[chave] = url
                linhas.append((chave, url, op, metodo))
            resultado[sigla][letra] = linhas
    return resultado


def gerar():
    autorizadores = json.loads((DADOS / "autorizadores.json").read_text(encoding="utf-8"))
    consulta = json.loads((DADOS / "uri_consulta_nfce.json").read_text(encoding="utf-8"))

    secoes = OrderedDict()  # name -> list of (key, value)
    wsdl_por_secao = {}  # authorizer section -> {key: wsdl}
    soap_por_secao = {}
    for cod, modelo, arquivo in MODELOS:
        dados = ler_modelo(arquivo)
        quem = autorizadores[cod]
        siglas = sorted(set(dados) | set(quem))
        for sigla in siglas:
            dono = quem.get(sigla, sigla)
            for _, letra, tp_amb in AMBIENTES:
                nome = "%s_%s_%s" % (modelo, autorizador(sigla), letra)
                linhas = []
                wsdl, soap = OrderedDict(), OrderedDict()
                for chave, url, op, metodo in dados.get(sigla, {}).get(letra, []):
                    # A state served elsewhere keeps only its own NFC-e addresses.
                    if dono != sigla and op is not None:
                        continue
                    linhas.append((chave, url))
                    if op is not None:
                        wsdl[chave] = WSDL_BASE + op
                        soap[chave] = WSDL_BASE + op + "/" + metodo
                if modelo == "NFCe" and sigla in consulta.get(tp_amb, {}):
                    linhas.append(("URL-ConsultaNFCe", consulta[tp_amb][sigla]))
                if dono != sigla:
                    linhas.append(("Usar", "%s_%s_%s" % (modelo, autorizador(dono), letra)))
                if not linhas:
                    continue
                secoes[nome] = linhas
                if wsdl:
                    wsdl_por_secao[nome] = wsdl
                    soap_por_secao[nome] = soap

    def tabelas(prefixo, por_secao, chave_ref):
        # Shared section: the most frequent value of each key.
        contagem = {}
        for valores in por_secao.values():
            for k, v in valores.items():
                contagem.setdefault(k, Counter())[v] += 1
        comum = OrderedDict((k, c.most_common(1)[0][0]) for k, c in sorted(contagem.items()))
        extra = OrderedDict()
        for secao, valores in por_secao.items():
            if all(comum[k] == v for k, v in valores.items()):
                ref = prefixo
            else:
                sigla = secao.split("_", 1)[1].rsplit("_", 1)[0]
                ref = prefixo + "_" + sigla
                conteudo = list(valores.items())
                if ref in extra and extra[ref] != conteudo:
                    ref = prefixo + "_" + secao
                extra[ref] = conteudo
            secoes[secao].append((chave_ref, ref))
        return [(prefixo, list(comum.items()))] + list(extra.items())

    extras = tabelas("WSDL_V4", wsdl_por_secao, "WSDL") + tabelas("SOAP_V4", soap_por_secao, "SoapAction")

    saida = [
        "; Service table of the NF-e and NFC-e web services.",
        "; Generated by scripts/gen-servicos-nfe.py from data/nfe-webservices; do not edit.",
    ]
    for nome, linhas in list(secoes.items()) + extras:
        saida.append("")
        saida.append("[%s]" % nome)
        saida.extend("%s=%s" % (k, v) for k, v in linhas)
    texto = "\r\n".join(saida) + "\r\n"
    return texto.encode("cp1252")


def main():
    conteudo = gerar()
    if "--check" in sys.argv[1:]:
        atual = SAIDA.read_bytes() if SAIDA.exists() else b""
        if atual != conteudo:
            print("%s está desatualizado" % SAIDA.relative_to(ROOT))
            return 1
        return 0
    SAIDA.parent.mkdir(parents=True, exist_ok=True)
    SAIDA.write_bytes(conteudo)
    return 0


if __name__ == "__main__":
    sys.exit(main())
