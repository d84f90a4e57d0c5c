#!/usr/bin/env python3
"""Reference total of a cash-book payment made late, with compound interest.

    python3 scripts/caixa-pagamento-ref.py

prints the interest and total the payment dialog must reach for the payments
of tests/modules/cashbook/dialogos_test.cpp (their values are written there):
100.00 and 40.00 due 10/01/2026, paid 24/02/2026 (45 days late) at 2 % a month. Months between the dates and the
rounding (interest to the 1/10000 unit, then to the cent, halves to even)
are those of scripts/caixa-dividir-ref.py.
"""
import importlib.util
import os
from datetime import date
from decimal import Decimal

_aqui = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("caixa_dividir_ref", os.path.join(_aqui, "caixa-dividir-ref.py"))
ref = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ref)

if __name__ == "__main__":
    vencimento = date(2026, 1, 10)
    pagamento = date(2026, 2, 24)
    print(f"meses {ref.meses_entre(vencimento, pagamento)}")
    for valor in (Decimal("100.00"), Decimal("40.00")):
        juros = ref.juros(valor, 2, vencimento, pagamento)
        print(f"valor {valor} juros {juros} total {valor + juros}")
