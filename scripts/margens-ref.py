#!/usr/bin/env python3
"""Reference table of the price and margin conversions, computed in decimal
arithmetic (no binary floating point) with halves rounded away from zero, as
the program's Arredondar does. The test of the conversions reads the table;
regenerate it with:

    python3 scripts/margens-ref.py > tests/fixtures/app/margens.txt
"""
from decimal import ROUND_HALF_UP, Decimal, getcontext

getcontext().prec = 40

# mode; cost; price -> margin
VALOR_TO_LUCRO = [
    ("0", "8", "10"),
    ("1", "8", "10"),
    ("0", "0", "10"),
    ("1", "0", "10"),
    ("0", "8", "0"),
    ("1", "8", "0"),
    ("0", "-1", "10"),
    ("1", "8", "-10"),
    ("0", "3", "10"),
    ("0", "7.3333", "11.05"),
    ("1", "3", "7"),
    ("1", "1", "3"),
    ("1", "10", "8"),
    # 99.998125: a half at the sixth decimal (half to even would give ...812)
    ("1", "0.0003", "16"),
    ("2", "8", "10"),
]

# mode; cost; margin -> price
LUCRO_TO_VALOR = [
    ("0", "8", "25"),
    ("1", "8", "20"),
    ("1", "8", "150"),
    ("1", "8", "100"),
    ("1", "8", "99.99"),
    ("1", "8", "-5"),
    ("0", "0", "25"),
    ("1", "0", "20"),
    ("0", "8", "-5"),
    ("0", "-8", "25"),
    # halves at the fourth decimal: away from zero, never to even
    ("0", "4.535", "10"),
    ("0", "1.0005", "0"),
    ("0", "-1.0005", "0"),
    ("1", "3", "10"),
    ("1", "2", "20"),
    ("1", "19.99", "33.333"),
    ("2", "8", "25"),
]


def arredondar(valor, casas):
    return valor.quantize(Decimal(1).scaleb(-casas), rounding=ROUND_HALF_UP)


def valor_to_lucro(modo, custo, valor):
    if custo <= 0 or valor <= 0:
        return Decimal(0)
    if modo == 0:
        return (valor / custo - 1) * 100
    if modo == 1:
        return arredondar(100 - custo * 100 / valor, 5)
    return Decimal(0)


def lucro_to_valor(modo, custo, lucro):
    if modo == 0:
        return arredondar(custo + custo * (lucro / 100), 3)
    if modo == 1:
        if lucro < 0:
            return lucro_to_valor(1, custo, Decimal(0))
        if lucro >= 100:
            return lucro_to_valor(1, custo, Decimal("99.99"))
        return arredondar(custo * 100 / (100 - lucro), 3)
    return Decimal(0)


def main():
    print("# Price and margin conversions; made by: python3 scripts/margens-ref.py")
    print("# V2L;mode;cost;price;margin  (mode 0 margins are not rounded: compared to 1e-12)")
    print("# L2V;mode;cost;margin;price")
    for modo, custo, valor in VALOR_TO_LUCRO:
        r = valor_to_lucro(int(modo), Decimal(custo), Decimal(valor))
        print(f"V2L;{modo};{custo};{valor};{r:f}")
    for modo, custo, lucro in LUCRO_TO_VALOR:
        r = lucro_to_valor(int(modo), Decimal(custo), Decimal(lucro))
        print(f"L2V;{modo};{custo};{lucro};{r:f}")


if __name__ == "__main__":
    main()
