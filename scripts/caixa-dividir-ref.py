#!/usr/bin/env python3
"""Reference table of the instalment plan's division.

Computes, with exact decimals and python3-dateutil's calendar months, the
instalments the plan makes for a list of operations, and prints them in the
format the cash-book tests read (tests/modules/cashbook/parcelas_test.cpp):

    python3 scripts/caixa-dividir-ref.py > tests/fixtures/cashbook/dividir.txt

Rules written out independently of the program:
- amounts are currency units of 1/10000; interest is rounded to the unit,
  then, like every amount the cash book keeps, to the cent, halves to even;
- every instalment but the last is total/count rounded to the cent, the last
  takes the rest;
- months between two dates: a cursor walks a day at a time from the start
  while it is not after the end; each month it enters adds (the earlier of
  the month's end, its last day at 23:59:59.999, and the end) minus (the later
  of the month's first moment and the start), over the month's length;
- an interval that is a multiple of 30 days steps whole calendar months from
  the previous due date (31 Jan, 28/29 Feb, 28/29 Mar); any other steps days.
"""
import calendar
from datetime import date, timedelta
from decimal import Decimal, ROUND_HALF_EVEN, getcontext

from dateutil.relativedelta import relativedelta

getcontext().prec = 60
DAY_MS = 86400000
EPOCH = date(1899, 12, 30)


def cents(x):
    return x.quantize(Decimal("0.01"), rounding=ROUND_HALF_EVEN)


def units(x):
    return x.quantize(Decimal("0.0001"), rounding=ROUND_HALF_EVEN)


def ms(d):
    return (d - EPOCH).days * DAY_MS


def meses_entre(inicio, fim):
    de, ate = ms(inicio), ms(fim)
    if de >= ate:
        return Decimal(0)
    total = Decimal(0)
    contado = None
    cursor = de
    while cursor <= ate:
        dia = EPOCH + timedelta(days=cursor // DAY_MS)
        mes = (dia.year, dia.month)
        if mes != contado:
            contado = mes
            dias = calendar.monthrange(dia.year, dia.month)[1]
            primeiro = ms(date(dia.year, dia.month, 1))
            ultimo = primeiro + dias * DAY_MS - 1
            total += Decimal(min(ultimo, ate) - max(primeiro, de)) / Decimal(dias * DAY_MS)
        cursor += DAY_MS
    return total


def juros(valor, aliquota, de, ate):
    if de > ate:
        return Decimal(0)
    taxa = Decimal(aliquota) / Decimal(100)
    return cents(units(valor * (1 + taxa) ** meses_entre(de, ate) - valor))


def dividir(valor, data, parcelas, dias, intervalo, tipo, aliquota, desconto, entrada):
    valor = Decimal(valor)
    total = valor
    abatimento = cents(units(valor * Decimal(desconto) / 100))
    primeira = data if dias < 0 else data + timedelta(days=dias)
    data_entrada = data + timedelta(days=dias)
    meses = round(intervalo / 30) if intervalo % 30 == 0 else 0

    def proxima(d):
        return d + relativedelta(months=meses) if meses > 0 else d + timedelta(days=intervalo)

    if tipo == 2:
        ultima = primeira
        for _ in range(parcelas - 1):
            ultima = proxima(ultima)
        total += juros(total, aliquota, data, ultima)
    elif tipo == 3:
        parcela = cents(valor / parcelas)
        d = primeira
        for _ in range(2, parcelas + 1):
            d = proxima(d)
            total += juros(parcela, aliquota, data, d)
    total -= abatimento

    linhas = []
    resto = total
    venc = primeira
    for i in range(1, parcelas + 1):
        if i < parcelas:
            v = cents(total / parcelas)
            resto -= v
        else:
            v = resto
        if tipo == 1:
            v += juros(v, aliquota, data, venc)
        pago = venc.isoformat() if entrada and venc == data_entrada else ""
        linhas.append("%s/%s/%s" % (venc.isoformat(), pago, v))
        venc = proxima(venc)
    return linhas


CASOS = [
    # name, value, date, count, days to first, interval, interest kind, rate, discount, first is received
    ("cem_em_tres", "100.00", date(2026, 1, 31), 3, 0, 30, 0, "0", "0", True),
    ("dez_centavos_em_tres", "0.10", date(2026, 5, 10), 3, 0, 30, 0, "0", "0", False),
    ("31_janeiro_bissexto", "400.00", date(2024, 1, 31), 4, 0, 30, 0, "0", "0", True),
    ("intervalo_45", "90.00", date(2026, 1, 31), 3, 0, 45, 0, "0", "0", False),
    ("intervalo_60", "90.00", date(2026, 1, 31), 3, 10, 60, 0, "0", "0", False),
    ("intervalo_zero_entrada", "75.00", date(2026, 3, 15), 3, 0, 0, 0, "0", "0", True),
    ("dias_negativos", "50.00", date(2026, 3, 15), 2, -5, 30, 0, "0", "0", True),
    ("primeira_em_30", "50.00", date(2026, 3, 15), 2, 30, 30, 0, "0", "0", True),
    ("desconto_10", "1000.00", date(2026, 2, 1), 4, 0, 30, 0, "0", "10", False),
    ("juros_parcela_2", "1000.00", date(2026, 1, 15), 4, 0, 30, 1, "2", "0", True),
    ("juros_montante_2", "100.00", date(2026, 1, 15), 3, 0, 30, 2, "2", "0", False),
    ("juros_iguais_2", "1000.00", date(2026, 1, 15), 4, 30, 30, 3, "2", "0", False),
    ("juros_iguais_2_com_desconto", "999.99", date(2025, 12, 31), 6, 0, 30, 3, "2", "5", True),
    ("juros_montante_2_doze", "1234.56", date(2026, 1, 31), 12, 30, 30, 2, "2", "0", False),
]


def main():
    print("# Instalments of the plan's division; made by: python3 scripts/caixa-dividir-ref.py")
    print("# name;value;date;count;days;interval;interest;rate;discount;first received;due/paid/value ...")
    for nome, valor, data, n, dias, intervalo, tipo, aliquota, desconto, entrada in CASOS:
        linhas = dividir(valor, data, n, dias, intervalo, tipo, aliquota, desconto, entrada)
        print(";".join([nome, valor, data.isoformat(), str(n), str(dias), str(intervalo), str(tipo), aliquota,
                        desconto, "1" if entrada else "0"] + linhas))


if __name__ == "__main__":
    main()
